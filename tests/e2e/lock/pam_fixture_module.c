/* A PAM module for the lock's tests: the parts of real stacks that pam_matrix does not play.
 *
 * auth arguments, acted on in this order:
 *   pause=MS        works for MS milliseconds before anything else (a slow first question)
 *   info=TEXT       sends TEXT as PAM_TEXT_INFO; each '|' in it is a line break
 *   lines=N         then sends N messages of one line each, "Message K of N.", a conversation
 *                   call apiece (a stack that talks a lot)
 *   otp=CODE        asks "One-time code: " with echo on and succeeds only for CODE
 *   auth_expired    answers PAM_NEW_AUTHTOK_REQD at once, as no module should
 *   Without otp or auth_expired the auth stage ignores this module.
 * account argument:
 *   expired         the password must be changed (PAM_NEW_AUTHTOK_REQD) until the state file
 *                   exists
 * password argument:
 *   renew           creates the state file when the change goes through; accepts only the change
 *                   of an expired password (PAM_CHANGE_EXPIRED_AUTHTOK)
 * The state file is named by the environment variable VOREL_PAM_FIXTURE_STATE.
 */
#include <errno.h>
#include <fcntl.h>
#include <security/pam_appl.h>
#include <security/pam_modules.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static const char* argument(int argc, const char** argv, const char* name) {
    const size_t length = strlen(name);
    for (int i = 0; i < argc; ++i) {
        if (strncmp(argv[i], name, length) == 0) {
            if (argv[i][length] == '=') return argv[i] + length + 1;
            if (argv[i][length] == '\0') return "";
        }
    }
    return NULL;
}

/* One message through the application's conversation; *answer (when asked for) is malloc'ed. */
static int converse(pam_handle_t* handle, int style, const char* text, char** answer) {
    const struct pam_conv* conv = NULL;
    if (pam_get_item(handle, PAM_CONV, (const void**)&conv) != PAM_SUCCESS || !conv ||
        !conv->conv) {
        return PAM_CONV_ERR;
    }
    struct pam_message message = {style, text};
    const struct pam_message* messages[1] = {&message};
    struct pam_response* responses = NULL;
    const int status = conv->conv(1, messages, &responses, conv->appdata_ptr);
    if (status != PAM_SUCCESS) return status;
    if (answer) {
        if (!responses || !responses[0].resp) {
            free(responses);
            return PAM_CONV_ERR;
        }
        *answer = responses[0].resp;
    } else if (responses) {
        free(responses[0].resp);
    }
    free(responses);
    return PAM_SUCCESS;
}

static void pause_for(const char* milliseconds) {
    const long ms = strtol(milliseconds, NULL, 10);
    if (ms <= 0) return;
    struct timespec wait = {ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

static int send_info(pam_handle_t* handle, const char* text) {
    char* lines = strdup(text);
    if (!lines) return PAM_BUF_ERR;
    for (char* c = lines; *c; ++c) {
        if (*c == '|') *c = '\n';
    }
    const int status = converse(handle, PAM_TEXT_INFO, lines, NULL);
    free(lines);
    return status;
}

static int ask_code(pam_handle_t* handle, const char* code) {
    char* typed = NULL;
    const int status = converse(handle, PAM_PROMPT_ECHO_ON, "One-time code: ", &typed);
    if (status != PAM_SUCCESS) return status;
    const int right = strcmp(typed, code) == 0;
    explicit_bzero(typed, strlen(typed));
    free(typed);
    return right ? PAM_SUCCESS : PAM_AUTH_ERR;
}

static const char* state_file(void) {
    const char* path = getenv("VOREL_PAM_FIXTURE_STATE");
    return path && *path ? path : NULL;
}

PAM_EXTERN int pam_sm_authenticate(pam_handle_t* handle, int flags, int argc, const char** argv) {
    (void)flags;
    const char* pause = argument(argc, argv, "pause");
    const char* info = argument(argc, argv, "info");
    const char* code = argument(argc, argv, "otp");
    if (pause) pause_for(pause);
    if (argument(argc, argv, "auth_expired")) return PAM_NEW_AUTHTOK_REQD;
    if (info) {
        const int status = send_info(handle, info);
        if (status != PAM_SUCCESS) return status;
    }
    const char* lines = argument(argc, argv, "lines");
    const long count = lines ? strtol(lines, NULL, 10) : 0;
    for (long k = 1; k <= count; ++k) {
        char line[64];
        snprintf(line, sizeof line, "Message %ld of %ld.", k, count);
        const int status = converse(handle, PAM_TEXT_INFO, line, NULL);
        if (status != PAM_SUCCESS) return status;
    }
    return code ? ask_code(handle, code) : PAM_IGNORE;
}

PAM_EXTERN int pam_sm_setcred(pam_handle_t* handle, int flags, int argc, const char** argv) {
    (void)handle;
    (void)flags;
    (void)argc;
    (void)argv;
    return PAM_IGNORE;
}

PAM_EXTERN int pam_sm_acct_mgmt(pam_handle_t* handle, int flags, int argc, const char** argv) {
    (void)handle;
    (void)flags;
    if (!argument(argc, argv, "expired")) return PAM_IGNORE;
    const char* state = state_file();
    if (!state) return PAM_SERVICE_ERR;
    return access(state, F_OK) == 0 ? PAM_SUCCESS : PAM_NEW_AUTHTOK_REQD;
}

PAM_EXTERN int pam_sm_chauthtok(pam_handle_t* handle, int flags, int argc, const char** argv) {
    (void)handle;
    if (!argument(argc, argv, "renew")) return PAM_IGNORE;
    const char* state = state_file();
    if (!state || !(flags & PAM_CHANGE_EXPIRED_AUTHTOK)) return PAM_SERVICE_ERR;
    if (flags & PAM_PRELIM_CHECK) return PAM_SUCCESS;
    const int fd = open(state, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return PAM_AUTHTOK_ERR;
    close(fd);
    return PAM_SUCCESS;
}
