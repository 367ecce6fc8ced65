// The attack angle at which a blade section gives its design lift, from the
// design polar tables: the lift at an angle, the tabulated lift curve's
// zero crossing and attached-flow interval, and the bisections.
#pragma once

class Get_Design_CLCD;

// Attack-angle bracket [rad] of the section search: the polar tables' first
// and last lift angle widened by 0.35 rad.
struct AttackBracket {
    float low = 0.0f;
    float high = 0.0f;
};

AttackBracket BracketOfTables();

// Lift coefficient of station k's section (grid indices rey, camb, tc) at
// the attack angle alpha [rad].
float LiftAt(Get_Design_CLCD* lookup, int station, int rey, int camb, int tc, float alpha);

// Index of the first tabulated angle of the lift set (count of them) whose
// lift is not negative; 0 when there is none.
int FirstLiftNotNegative(Get_Design_CLCD* lookup, int k, int rey, int camb, int tc, int count);

// Attack angle [rad] of the design lift `lift`: bisection on the bracket;
// where that lands beyond the stall (a lift curve that falls below the
// design lift again), again on the attached-flow interval.
float DesignAttackAngle(Get_Design_CLCD* lookup, int k, int rey, int camb, int tc, float lift,
                        AttackBracket bracket);
