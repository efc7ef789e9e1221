#include "auth/pam_client.h"

#include <pwd.h>
#include <security/pam_appl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "auth/pam_conversation.h"

namespace vorel::auth {

namespace {

void freeReplies(pam_response* replies, int count) {
    if (!replies) return;
    for (int i = 0; i < count; ++i) {
        if (replies[i].resp) {
            wipeMemory(replies[i].resp, strlen(replies[i].resp));
            free(replies[i].resp);
        }
    }
    free(replies);
}

std::string describe(pam_handle_t* handle, int status) {
    const char* text = pam_strerror(handle, status);
    return text ? text : "PAM error " + std::to_string(status);
}

}  // namespace

int pamConversation(int count, const pam_message** messages, pam_response** responses,
                    void* appdata) noexcept {
    if (responses) *responses = nullptr;
    auto* state = static_cast<PamConversationState*>(appdata);
    if (count <= 0 || count > PAM_MAX_NUM_MSG || !messages || !state || !state->dialogue) {
        return PAM_CONV_ERR;
    }
    // Modules may send messages alone with no place for replies (pam_matrix does); a question
    // without one cannot be answered, and nothing of such a call is shown.
    if (!responses) {
        for (int i = 0; i < count; ++i) {
            if (!messages[i] || (messages[i]->msg_style != PAM_ERROR_MSG &&
                                 messages[i]->msg_style != PAM_TEXT_INFO)) {
                return PAM_CONV_ERR;
            }
        }
    }
    pam_response* replies = nullptr;
    if (responses) {
        replies =
            static_cast<pam_response*>(calloc(static_cast<size_t>(count), sizeof(pam_response)));
        if (!replies) return PAM_BUF_ERR;
    }

    bool ok = true;
    try {
        SecretBuffer answer;
        for (int i = 0; i < count && ok; ++i) {
            const pam_message* message = messages[i];
            if (!message) {
                ok = false;
                break;
            }
            const std::string_view text = message->msg ? message->msg : "";
            switch (message->msg_style) {
                case PAM_PROMPT_ECHO_OFF:
                case PAM_PROMPT_ECHO_ON: {
                    const auto kind = message->msg_style == PAM_PROMPT_ECHO_OFF
                                          ? PamMessageKind::SecretPrompt
                                          : PamMessageKind::VisiblePrompt;
                    answer.clear();
                    ok = replies && state->dialogue->ask(kind, text, answer);
                    if (ok) {
                        replies[i].resp = strdup(answer.c_str());
                        ok = replies[i].resp != nullptr;
                    }
                    answer.clear();
                    break;
                }
                case PAM_ERROR_MSG:
                    state->dialogue->tell(PamMessageKind::Error, text);
                    break;
                case PAM_TEXT_INFO:
                    state->dialogue->tell(PamMessageKind::Info, text);
                    break;
                default:
                    // Binary prompts and anything unknown: no answer we could give is right.
                    ok = false;
                    break;
            }
        }
    } catch (...) {
        ok = false;
    }
    if (!ok) {
        freeReplies(replies, count);
        return PAM_CONV_ERR;
    }
    if (responses) *responses = replies;
    return PAM_SUCCESS;
}

void pamFailDelay(int status, unsigned microseconds, void* appdata) noexcept {
    auto* state = static_cast<PamConversationState*>(appdata);
    if (state && status != PAM_SUCCESS) state->failDelayMicroseconds = microseconds;
}

struct PamTransaction::State {
    PamConversationState conversation;
    pam_conv conv{&pamConversation, &conversation};
    pam_handle_t* handle = nullptr;
    int startStatus = PAM_SYSTEM_ERR;
    int lastStatus = PAM_SUCCESS;
};

PamTransaction::PamTransaction(const std::string& service, const std::string& user,
                               PamDialogue& dialogue)
    : state_(std::make_unique<State>()) {
    state_->conversation.dialogue = &dialogue;
    if (user.empty()) {
        state_->startStatus = PAM_USER_UNKNOWN;
        return;
    }
    state_->startStatus = pam_start(service.c_str(), user.c_str(), &state_->conv, &state_->handle);
    if (state_->startStatus != PAM_SUCCESS) {
        state_->handle = nullptr;
        return;
    }
    using DelayFunction = void (*)(int, unsigned, void*);
    const DelayFunction delay = &pamFailDelay;
    pam_set_item(state_->handle, PAM_FAIL_DELAY, reinterpret_cast<const void*>(delay));
    // Some modules want to know where the request comes from; the X display is the "terminal".
    if (const char* display = getenv("DISPLAY"); display && *display) {
        pam_set_item(state_->handle, PAM_TTY, display);
    }
}

PamTransaction::~PamTransaction() {
    if (state_->handle) pam_end(state_->handle, state_->lastStatus);
}

template <typename Call>
PamResult PamTransaction::run(Call call) {
    PamResult result;
    if (!state_->handle) {
        result.statusText = describe(nullptr, state_->startStatus);
        return result;
    }
    state_->conversation.failDelayMicroseconds = 0;
    const int status = call(state_->handle);
    state_->lastStatus = status;
    result.success = status == PAM_SUCCESS;
    result.passwordExpired = status == PAM_NEW_AUTHTOK_REQD;
    result.statusText = describe(state_->handle, status);
    result.failDelay = std::chrono::microseconds(state_->conversation.failDelayMicroseconds);
    return result;
}

PamResult PamTransaction::authenticate() {
    return run([](pam_handle_t* handle) {
        int status = pam_authenticate(handle, 0);
        // "Change the password first" means the user has proved who they are only when the
        // account stage says it after a successful authentication; from the authentication stage
        // it is a refusal, or a module could lead straight to a change that unlocks.
        if (status == PAM_NEW_AUTHTOK_REQD) return PAM_AUTH_ERR;
        // The right password of an account that is expired, locked or outside its hours opens
        // nothing: the account stage decides too, and PAM's own words say why.
        if (status == PAM_SUCCESS) status = pam_acct_mgmt(handle, 0);
        // Lets Kerberos-like modules renew tickets; the unlock does not depend on it.
        if (status == PAM_SUCCESS) pam_setcred(handle, PAM_REFRESH_CRED);
        return status;
    });
}

PamResult PamTransaction::changePassword() {
    return run([](pam_handle_t* handle) { return pam_chauthtok(handle, 0); });
}

PamResult PamTransaction::changeExpiredPassword() {
    return run([](pam_handle_t* handle) {
        const int status = pam_chauthtok(handle, PAM_CHANGE_EXPIRED_AUTHTOK);
        if (status == PAM_SUCCESS) pam_setcred(handle, PAM_REFRESH_CRED);
        return status;
    });
}

std::string currentUserName() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> scratch(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, scratch.data(), scratch.size(), &found) != 0 || !found ||
        !found->pw_name) {
        return {};
    }
    return found->pw_name;
}

}  // namespace vorel::auth
