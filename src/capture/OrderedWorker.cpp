/*
 * Runs handed pieces one at a time on its own thread in hand order. Each piece yields an outcome
 * that another thread runs through runNextOutcome. The worker takes no new piece while an outcome
 * waits, so at most one is pending and outcomes follow hand order. m_unfinished counts a piece
 * from hand until its outcome has run.
 */
#include "capture/OrderedWorker.h"

#include <chrono>

namespace tansy::capture {

OrderedWorker::OrderedWorker(std::function<void()> outcomeReady)
    : m_outcomeReady(std::move(outcomeReady)), m_thread([this] { run(); })
{
}

OrderedWorker::~OrderedWorker()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        // Pieces not yet started are dropped; join still waits for a piece already running.
        m_pieces.clear();
    }
    m_changed.notify_all();
    m_thread.join();
}

void OrderedWorker::hand(Piece piece)
{
    {
        std::lock_guard lock(m_mutex);
        m_pieces.push_back(std::move(piece));
        ++m_unfinished;
    }
    m_changed.notify_all();
}

bool OrderedWorker::runNextOutcome(QDeadlineTimer deadline)
{
    std::unique_lock lock(m_mutex);
    auto ready = [this] { return m_outcomeWaiting && !m_outcomeRunning; };
    if (deadline.isForever())
        m_changed.wait(lock, ready);
    else
        m_changed.wait_for(lock, std::chrono::milliseconds(deadline.remainingTime()), ready);
    if (!ready())
        return false;
    Outcome outcome = std::move(m_outcome);
    m_outcome = {};
    m_outcomeRunning = true;
    // The lock is released while the outcome runs; m_outcomeRunning keeps another caller from
    // taking it meanwhile.
    lock.unlock();
    outcome();
    lock.lock();
    m_outcomeRunning = false;
    m_outcomeWaiting = false;
    --m_unfinished;
    lock.unlock();
    m_changed.notify_all();   // the next piece may start
    return true;
}

int OrderedWorker::unfinished() const
{
    std::lock_guard lock(m_mutex);
    return m_unfinished;
}

void OrderedWorker::run()
{
    for (;;) {
        Piece piece;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_stopping || (!m_pieces.empty() && !m_outcomeWaiting); });
            if (m_stopping)
                return;
            piece = std::move(m_pieces.front());
            m_pieces.pop_front();
        }
        Outcome outcome = piece();
        {
            std::lock_guard lock(m_mutex);
            // A null outcome becomes an empty one, so runNextOutcome can always call it.
            m_outcome = outcome ? std::move(outcome) : Outcome([] {});
            m_outcomeWaiting = true;
        }
        m_changed.notify_all();
        if (m_outcomeReady)
            m_outcomeReady();
    }
}

}  // namespace tansy::capture
