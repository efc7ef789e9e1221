#include "auth/secret_buffer.h"

#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <new>

namespace vorel::auth {

void wipeMemory(void* data, std::size_t size) {
    if (data && size) explicit_bzero(data, size);
}

SecretBuffer::SecretBuffer() {
    // Whole pages of its own, so they can be locked and kept out of core dumps without
    // touching anything else on the heap.
    const long page = sysconf(_SC_PAGESIZE);
    const std::size_t pageSize = page > 0 ? static_cast<std::size_t>(page) : 4096;
    mapped_ = (kCapacity + 1 + pageSize - 1) / pageSize * pageSize;
    void* memory =
        mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) throw std::bad_alloc();
    data_ = static_cast<char*>(memory);
    // Best effort: without the right to lock pages the secret still works, it may only reach swap.
    locked_ = mlock(data_, mapped_) == 0;
    madvise(data_, mapped_, MADV_DONTDUMP);
}

SecretBuffer::~SecretBuffer() {
    wipeMemory(data_, mapped_);
    if (locked_) munlock(data_, mapped_);
    munmap(data_, mapped_);
}

bool SecretBuffer::append(std::string_view text) {
    if (text.size() > kCapacity - size_) return false;
    if (text.find('\0') != std::string_view::npos) return false;
    memcpy(data_ + size_, text.data(), text.size());
    size_ += text.size();
    data_[size_] = '\0';
    return true;
}

void SecretBuffer::removeLastCharacter() {
    // Step back over UTF-8 continuation bytes (10xxxxxx) to the start of the last character.
    while (size_ > 0) {
        const auto byte = static_cast<unsigned char>(data_[--size_]);
        data_[size_] = '\0';
        if ((byte & 0xC0) != 0x80) break;
    }
}

void SecretBuffer::clear() {
    wipeMemory(data_, kCapacity + 1);
    size_ = 0;
}

}  // namespace vorel::auth
