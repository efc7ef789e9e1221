#include "lock_test_support.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vorel::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorel-lock-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void writeFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::filesystem::path fixtures() {
    const char* dir = getenv("VOREL_LOCK_FIXTURES");
    if (!dir || !*dir)
        throw std::runtime_error("VOREL_LOCK_FIXTURES is not set; run through ctest");
    return dir;
}

PasswordDatabase::PasswordDatabase(const std::string& lines) : file_(dir_.path() / "passdb") {
    writeFile(file_, lines);
    setenv("PAM_MATRIX_PASSWD", file_.c_str(), 1);
}

PasswordDatabase::~PasswordDatabase() { unsetenv("PAM_MATRIX_PASSWD"); }

ExpiredAccount::ExpiredAccount() : db_(line(kRightPassword)) {
    setenv("VOREL_PAM_FIXTURE_STATE", (state_.path() / "changed").c_str(), 1);
}

ExpiredAccount::~ExpiredAccount() { unsetenv("VOREL_PAM_FIXTURE_STATE"); }

std::string ExpiredAccount::line(const std::string& password) {
    return std::string(kTester) + ":" + password + ":" + kService + "\n";
}

bool ExpiredAccount::changed() const { return std::filesystem::exists(state_.path() / "changed"); }

}  // namespace vorel::test
