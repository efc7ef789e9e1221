#include "auth/conversation_relay.h"

#include <utility>

namespace vorel::auth {

bool ConversationRelay::ask(PamMessageKind kind, std::string_view prompt, SecretBuffer& answer) {
    std::unique_lock lock(mutex_);
    if (closed_) return false;
    const std::uint64_t number = ++asked_;
    question_ = Question{number, kind, std::string(prompt)};
    hasAnswer_ = false;
    lock.unlock();
    changed_();
    lock.lock();
    answered_.wait(lock, [this] { return hasAnswer_ || closed_; });
    question_.reset();
    // A close that came after the answer still wins: nothing more goes to PAM.
    const bool given = hasAnswer_ && !closed_;
    hasAnswer_ = false;
    if (!given) return false;
    const bool fits = answer.append(std::string_view(answer_.c_str(), answer_.size()));
    answer_.clear();
    return fits;
}

void ConversationRelay::tell(PamMessageKind kind, std::string_view text) {
    {
        const std::lock_guard lock(mutex_);
        if (closed_) return;
        messages_.push_back(Message{kind, std::string(text)});
    }
    changed_();
}

std::optional<ConversationRelay::Question> ConversationRelay::question() const {
    const std::lock_guard lock(mutex_);
    if (closed_ || hasAnswer_) return std::nullopt;
    return question_;
}

std::vector<ConversationRelay::Message> ConversationRelay::takeMessages() {
    const std::lock_guard lock(mutex_);
    return std::exchange(messages_, {});
}

bool ConversationRelay::answer(std::uint64_t number, SecretBuffer& typed) {
    {
        const std::lock_guard lock(mutex_);
        if (closed_ || hasAnswer_ || !question_ || question_->number != number) return false;
        answer_.clear();
        if (!answer_.append(std::string_view(typed.c_str(), typed.size()))) return false;
        hasAnswer_ = true;
    }
    typed.clear();
    answered_.notify_all();
    return true;
}

void ConversationRelay::close() {
    {
        const std::lock_guard lock(mutex_);
        closed_ = true;
        answer_.clear();
        question_.reset();
    }
    answered_.notify_all();
}

bool ConversationRelay::isClosed() const {
    const std::lock_guard lock(mutex_);
    return closed_;
}

}  // namespace vorel::auth
