#pragma once
// One fixed place in memory for a typed secret: never reallocated (so no stale copies are left
// behind by growth), kept out of swap where the system allows it, and wiped on every clear.
#include <cstddef>
#include <string_view>

namespace vorel::auth {

class SecretBuffer final {
  public:
    static constexpr std::size_t kCapacity = 1024;

    // Throws std::bad_alloc when no memory can be mapped.
    SecretBuffer();
    ~SecretBuffer();
    SecretBuffer(const SecretBuffer&) = delete;
    SecretBuffer& operator=(const SecretBuffer&) = delete;

    // False (and nothing added) when the text would not fit or holds a zero byte.
    bool append(std::string_view text);
    // Removes the last UTF-8 character, if any.
    void removeLastCharacter();
    // Wipes every byte, then empties the buffer.
    void clear();

    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    // Zero-terminated.
    const char* c_str() const { return data_; }

  private:
    char* data_ = nullptr;
    std::size_t mapped_ = 0;
    std::size_t size_ = 0;
    bool locked_ = false;
};

// Overwrites memory in a way the optimiser may not drop.
void wipeMemory(void* data, std::size_t size);

}  // namespace vorel::auth
