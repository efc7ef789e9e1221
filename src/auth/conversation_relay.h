#pragma once
// Carries one PAM conversation between the thread that runs PAM and the prompt's thread. PAM's
// thread asks and waits; the prompt is told that something changed, reads the question and the
// messages, and answers, or closes the conversation, which fails it. No toolkit in here.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "auth/pam_client.h"

namespace vorel::auth {

class ConversationRelay final : public PamDialogue {
  public:
    struct Question {
        // Counts the questions of the conversation from 1: an answer names the one it answers.
        std::uint64_t number = 0;
        PamMessageKind kind = PamMessageKind::SecretPrompt;
        std::string text;
    };
    struct Message {
        PamMessageKind kind = PamMessageKind::Info;
        std::string text;
    };

    // `changed` is called on PAM's thread, without the relay's lock held, after each new question
    // and each new message.
    explicit ConversationRelay(std::function<void()> changed) : changed_(std::move(changed)) {}

    // PAM's side: blocks until the question is answered or the conversation is closed (false).
    bool ask(PamMessageKind kind, std::string_view prompt, SecretBuffer& answer) override;
    void tell(PamMessageKind kind, std::string_view text) override;

    // The prompt's side.
    // The question waiting for its answer, if any.
    std::optional<Question> question() const;
    // The messages that came since the last call, in order.
    std::vector<Message> takeMessages();
    // Hands `typed` over as the answer to question `number` and wipes it; false (and `typed`
    // kept) when that question is not the one waiting or the answer does not fit.
    bool answer(std::uint64_t number, SecretBuffer& typed);
    // Refuses the question waiting and every later one.
    void close();
    bool isClosed() const;

  private:
    const std::function<void()> changed_;
    mutable std::mutex mutex_;
    std::condition_variable answered_;
    std::optional<Question> question_;
    std::uint64_t asked_ = 0;
    bool hasAnswer_ = false;
    bool closed_ = false;
    SecretBuffer answer_;
    std::vector<Message> messages_;
};

}  // namespace vorel::auth
