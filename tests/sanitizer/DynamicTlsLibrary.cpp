// A library whose thread-local lives in dynamic TLS (it is loaded with dlopen): a small block,
// which the allocator places at 16 bytes into a page for most threads.
thread_local char block[48];

extern "C" char* TouchBlock() {
    block[0] = 1;
    return block;
}
