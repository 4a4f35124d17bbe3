// Telling the leak checker of the sanitizer build the LDAP client's own memory from the memory
// it hands to the tool.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

// While one lives, the leak checker ignores what the current thread allocates: wrapped around a
// call into the client, it covers the client's bookkeeping, among it what the client itself
// forgets (the notice of disconnection it drops, with the request it was reading). Does nothing
// outside the sanitizer build.
class LibraryAllocations {
 public:
#if defined(__SANITIZE_ADDRESS__)
  LibraryAllocations() { __lsan_disable(); }
  ~LibraryAllocations() { __lsan_enable(); }
#else
  LibraryAllocations() {}  // user-provided, so a guard that does nothing draws no warning
#endif
  LibraryAllocations(const LibraryAllocations&) = delete;
  LibraryAllocations& operator=(const LibraryAllocations&) = delete;
};

// The tool's claim on memory the client handed over inside such a call: in the sanitizer build a
// small block of the tool's own, allocated with the claim and freed with the memory, so memory
// the tool forgets to free shows as a leak of this block. Nothing outside the sanitizer build.
class HandOver {
 public:
#if defined(__SANITIZE_ADDRESS__)
  HandOver() : block_(new char) {}
  void Release() const { delete block_; }

 private:
  char* block_;
#else
  void Release() const {}
#endif
};
