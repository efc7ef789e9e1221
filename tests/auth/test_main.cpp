// Main of the lock tests. PAM must be the wrapped one from the first instruction on, so the
// process sets up pam_wrapper's environment and starts itself again; run by ctest or by hand,
// the tests then see the same fixtures.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>

#ifdef VOREL_TEST_WITH_QT
#include <QApplication>
#endif

namespace {

void preparePamWrapper(char** argv) {
    if (getenv("VOREL_LOCK_TEST_WRAPPED")) return;
    setenv("VOREL_LOCK_TEST_WRAPPED", "1", 1);
    setenv("LD_PRELOAD", VOREL_TEST_PRELOAD, 1);
    setenv("PAM_WRAPPER", "1", 1);
    setenv("PAM_WRAPPER_SERVICE_DIR", VOREL_TEST_LOCK_FIXTURES "/pam", 1);
    if (VOREL_TEST_SANITIZED) setenv("PAM_WRAPPER_DISABLE_DEEPBIND", "1", 1);
    if (!getenv("VOREL_LOCK_FIXTURES")) setenv("VOREL_LOCK_FIXTURES", VOREL_TEST_LOCK_FIXTURES, 1);
    execv("/proc/self/exe", argv);
    std::perror("cannot restart the test under pam_wrapper");
    _exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    preparePamWrapper(argv);
    ::testing::InitGoogleTest(&argc, argv);
#ifdef VOREL_TEST_WITH_QT
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
#endif
    return RUN_ALL_TESTS();
}
