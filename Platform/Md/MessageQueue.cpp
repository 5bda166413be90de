#include "Platform/Md/MessageQueue.h"

namespace md {

void MessageQueue::Post(Message message)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_messages.push_back(std::move(message));
}

size_t MessageQueue::Pump()
{
    std::deque<Message> batch;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        batch.swap(m_messages);
    }
    for (Message& message : batch)
        message();
    return batch.size();
}

size_t MessageQueue::Pending()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_messages.size();
}

MessageQueue& MainThreadQueue()
{
    static MessageQueue queue;
    return queue;
}

} // namespace md
