// Performance cases of a deck of several (the analysis of every design
// candidate at every design point) analysed on worker threads while the
// driver reads on, their report and error text merged in the deck's order.
//
// The driver reads a case ahead with its output silenced: when it is a
// performance case that reads cleanly and other cases follow it (or are
// already running), a worker thread analyses it from a copy of the driver's
// state, reading the deck from the case's position itself. Anything else
// (a design case, a record that does not read, the only case of a deck)
// puts the deck back where the case begins and runs on the driver's thread
// as before, after the cases already dispatched have been merged.
#pragma once

#include <functional>
#include <ios>
#include <memory>
#include <string>
#include <vector>

#include "compute/threads/engine_threads.h"

class ParallelCases {
public:
    // `deckPath` is the deck the driver reads; `analyse` analyses the
    // performance case whose header init_ has read (on the calling thread).
    ParallelCases(std::string deckPath, std::function<void()> analyse);
    ParallelCases(const ParallelCases&) = delete;
    ParallelCases& operator=(const ParallelCases&) = delete;
    ~ParallelCases();

    enum class Step {
        kDispatched,     // the next case runs on a worker; *deckEnds tells whether it is the last
        kNotDispatched,  // the deck stands where it stood: run the next case here
        kStop,           // the polar tables could not be loaded (except_ set)
    };
    Step dispatchNext(bool* deckEnds);

    // Writes the dispatched cases' text in order and takes over the state the
    // last one left. False when one of them failed (except_ is its status)
    // or the output file can no longer be written; the later ones are
    // dropped then, as a run on one thread would not have reached them.
    bool mergeAll();

private:
    struct Case {
        EngineSnapshot start;
        std::streampos body;
        TaskOutput result;
        int task = 0;
    };
    void run(Case* c) const;

    std::string deckPath_;
    std::function<void()> analyse_;
    std::vector<std::unique_ptr<Case>> cases_;
    // Declared after the cases so that it is destroyed first: its destructor
    // waits for the workers, which may still run a case when a failure
    // unwinds the driver.
    std::unique_ptr<EngineWorkerPool> pool_;
};
