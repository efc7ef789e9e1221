#pragma once
// Shared helpers of the lock tests (PAM, the prompt, the lock setting): temporary folders and the pam_matrix
// password database.
#include <filesystem>
#include <string>

namespace vorel::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

void writeFile(const std::filesystem::path& file, const std::string& text);
std::string readFile(const std::filesystem::path& file);

// The folder of built fixtures (VOREL_LOCK_FIXTURES, set by ctest).
std::filesystem::path fixtures();

// A pam_matrix password database in its own folder, named by PAM_MATRIX_PASSWD while it lives.
class PasswordDatabase {
  public:
    explicit PasswordDatabase(const std::string& lines);
    ~PasswordDatabase();
    std::string contents() const { return readFile(file_); }

  private:
    TempDir dir_;
    std::filesystem::path file_;
};

inline constexpr const char* kTester = "vorel-tester";
inline constexpr const char* kRightPassword = "right-horse-battery";

// The tester's account under the service vorel-expired-test: the right password, expired until
// a change has gone through (the fixture module's state file, VOREL_PAM_FIXTURE_STATE, exists).
class ExpiredAccount {
  public:
    static constexpr const char* kService = "vorel-expired-test";
    ExpiredAccount();
    ~ExpiredAccount();
    // The database line of the tester with `password`.
    static std::string line(const std::string& password);
    std::string passdb() const { return db_.contents(); }
    bool changed() const;

  private:
    PasswordDatabase db_;
    TempDir state_;
};

}  // namespace vorel::test
