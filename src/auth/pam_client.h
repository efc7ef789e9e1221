#pragma once
// PAM for the lock and for "/a", without PAM's own headers (so Qt code can include this).
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "auth/secret_buffer.h"

namespace vorel::auth {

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
    // The account stage accepted the user only with a new password (PAM_NEW_AUTHTOK_REQD).
    bool passwordExpired = false;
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
    // outcome does not matter). An expired password is a failure with passwordExpired set; the
    // same transaction can then change it.
    PamResult authenticate();
    // pam_chauthtok, as "/a" asks for it.
    PamResult changePassword();
    // pam_chauthtok of the password that the account stage found expired; when it succeeds the
    // user is in, and the credentials are refreshed as after authenticate().
    PamResult changeExpiredPassword();

  private:
    // One PAM call (a callable taking the handle), with the fail delay handed over.
    template <typename Call>
    PamResult run(Call call);

    struct State;
    std::unique_ptr<State> state_;
};

// The login name of the user who runs the program; empty when the system does not know it.
std::string currentUserName();

}  // namespace vorel::auth
