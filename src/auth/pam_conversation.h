#pragma once
// The C side of the PAM transaction, open to tests so its edge cases can be driven directly.
#include <security/pam_appl.h>

#include "auth/pam_client.h"

namespace vorel::auth {

struct PamConversationState {
    PamDialogue* dialogue = nullptr;
    unsigned failDelayMicroseconds = 0;
};

// PAM's conversation callback; appdata is a PamConversationState. On any failure every reply
// made so far is wiped and freed and *responses is left null. Without `responses` only
// messages are passed on; a question fails the call.
int pamConversation(int count, const pam_message** messages, pam_response** responses,
                    void* appdata) noexcept;

// PAM_FAIL_DELAY callback: records the delay instead of sleeping; appdata as above.
void pamFailDelay(int status, unsigned microseconds, void* appdata) noexcept;

}  // namespace vorel::auth
