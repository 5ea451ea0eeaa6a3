// A thread of its own that does handed-over work one piece at a time, strictly in the order it
// was handed over. Each piece runs on the worker and returns its outcome: what is left to do on
// the owner's thread (the window's), which runs it with runNextOutcome(). The next piece starts
// only once the outcome of the last one has run, so an outcome never overtakes another and the
// files one piece leaves for its outcome are never touched by the next.
#pragma once

#include <QDeadlineTimer>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace tansy::capture {

class OrderedWorker {
public:
    using Outcome = std::function<void()>;
    using Piece = std::function<Outcome()>;

    // `outcomeReady` is called on the worker's thread each time an outcome waits to be taken
    // (the owner posts itself a call to its own thread from it).
    explicit OrderedWorker(std::function<void()> outcomeReady);
    // Pieces not started are dropped; the one running ends first.
    ~OrderedWorker();
    OrderedWorker(const OrderedWorker &) = delete;
    OrderedWorker &operator=(const OrderedWorker &) = delete;

    void hand(Piece piece);
    // Runs the next outcome on the calling thread, waiting for it until `deadline`; false when
    // none came by then (or when called from inside an outcome).
    bool runNextOutcome(QDeadlineTimer deadline = QDeadlineTimer(0));
    // Pieces handed over whose outcome has not run yet.
    int unfinished() const;

private:
    void run();

    std::function<void()> m_outcomeReady;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Piece> m_pieces;
    Outcome m_outcome;
    bool m_outcomeWaiting = false;
    bool m_outcomeRunning = false;
    bool m_stopping = false;
    int m_unfinished = 0;
    std::thread m_thread;
};

}  // namespace tansy::capture
