// Messages posted to the main thread from any thread and run there, in
// posting order, when the main thread pumps.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace md {

class MessageQueue {
public:
    using Message = std::function<void()>;

    void Post(Message message);
    // Runs the messages posted so far (not those they post); answers how many.
    size_t Pump();
    size_t Pending();

private:
    std::mutex m_mutex;
    std::deque<Message> m_messages;
};

// The main thread's queue.
MessageQueue& MainThreadQueue();

} // namespace md
