#pragma once
// What the saver run needs of password protection. Each front end has one: the registry value
// and password.cpl on Windows, the desktop's lock setting and PAM on Linux.
namespace vorel {

class PasswordLock {
  public:
    virtual ~PasswordLock() = default;
    virtual bool isPasswordProtected() = 0;
    // Asks for the password over the saver; true when accepted. May run a nested event loop, in
    // which the saver's timer goes on ticking.
    virtual bool verifyPassword() = 0;
};

}  // namespace vorel
