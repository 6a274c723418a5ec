// The sanitizer runtime's default options for every sanitized executable of the project (the
// environment's ASAN_OPTIONS are read after them and can add to them).
//
// intercept_tls_get_addr=0: the leak checker's tracer crashed now and then at the exit of
// tests that draw with OpenGL ("Tracer caught signal 11"), after every test had passed. The
// runtime of GCC up to 13 and LLVM up to 16 intercepts __tls_get_addr and takes a dynamic TLS
// block that starts at one particular offset into a page for a block with glibc's pre-2.25
// header, reading the two words before it as the address and size of a range to scan. Since
// glibc 2.25 there is no such header, so when a block lands on that offset by chance (the GL
// driver's libraries are loaded at run time and keep their thread-locals in dynamic TLS), the
// tracer scans a wild range and dies, failing the test. Without the interception the leak
// check still scans every thread's stack, registers and static TLS; only pointers kept solely
// in the thread-locals of libraries loaded at run time go unseen, and the project keeps none
// there. tests/sanitizer/ reproduces the crash every time with the interception on (small
// thread-locals of a library opened with dlopen, threads still running at exit) and passes only
// while this option holds.
extern "C" __attribute__((used, visibility("default"))) const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
