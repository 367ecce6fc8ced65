// Radius of a point of the lifting line's cosine-spaced radial grid.
#pragma once

// Radius ((1 + XHUB) - (1 - XHUB) cos phi) / 2 of the grid angle phi, as a
// fraction of the tip radius (geom_.XHUB).
float RadiusAtAngle(float phi);
// The same for the hub ratio `xhub`.
float RadiusAtAngle(float phi, float xhub);
// Radius of grid point j, at the angle gopt1_.PHI[j].
float GridPointRadius(int j);
