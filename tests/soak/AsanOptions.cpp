// Resident memory can only be judged flat once the sanitizer's quarantine of freed blocks is
// full; its default (256 MB) fills after a few hundred levels, so the soak keeps a smaller one.
// Freed blocks are still poisoned and checked; ASAN_OPTIONS overrides this.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=32"; }
#endif
