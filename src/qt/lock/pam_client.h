#pragma once
// PAM for the lock and for "/a", without PAM's own headers (so Qt code can include this).
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "qt/lock/secret_buffer.h"

namespace vorel::qt {

// The service name; PAM uses its "other" rules when no file of this name is installed.
inline constexpr const char* kPamService = "vorel-screensaver";

enum class PamMessageKind { SecretPrompt, VisiblePrompt, Error, Info };

// What a PAM conversation asks of the program. Called on the thread that called PAM.
class PamDialogue {
  public:
    virtual ~PamDialogue() = default;
    // Put the reply into `answer` (empty on entry). False cancels the whole conversation.
    virtual bool ask(PamMessageKind kind, std::string_view prompt, SecretBuffer& answer) = 0;
    virtual void tell(PamMessageKind kind, std::string_view text) = 0;
};

struct PamResult {
    bool success = false;
    // PAM's own words for the status, for showing to the user.
    std::string statusText;
    // The wait PAM asked for after a failure; the caller honours it (PAM no longer sleeps).
    std::chrono::microseconds failDelay{0};
};

// One PAM transaction for one user; the fail delay is handed to the caller instead of slept.
class PamTransaction final {
  public:
    PamTransaction(const std::string& service, const std::string& user, PamDialogue& dialogue);
    ~PamTransaction();
    PamTransaction(const PamTransaction&) = delete;
    PamTransaction& operator=(const PamTransaction&) = delete;

    // pam_authenticate, then pam_acct_mgmt; on success a refresh of the credentials (whose
    // outcome does not matter).
    PamResult authenticate();
    // pam_chauthtok.
    PamResult changePassword();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// Answers every secret prompt with one password, refuses anything that wants a visible answer,
// and keeps PAM's messages.
class PasswordAnswer final : public PamDialogue {
  public:
    explicit PasswordAnswer(const SecretBuffer& password) : password_(password) {}
    bool ask(PamMessageKind kind, std::string_view prompt, SecretBuffer& answer) override;
    void tell(PamMessageKind kind, std::string_view text) override;
    const std::vector<std::string>& messages() const { return messages_; }

  private:
    const SecretBuffer& password_;
    std::vector<std::string> messages_;
};

// The login name of the user who runs the program; empty when the system does not know it.
std::string currentUserName();

}  // namespace vorel::qt
