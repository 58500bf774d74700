// For the race-checked build only: attaches System V shared memory (the toolkit's X shared-memory images)
// over a fresh anonymous mapping. The race checker follows mmap, which resets its shadow of the range, but not
// shmat: a segment attached where freed memory of a finished thread used to be kept that thread's old accesses
// in the shadow, and the message thread's first paint into the image then read as a race with it. Mapping the
// range first and attaching over it (SHM_REMAP) gives the checker a true picture of the new memory.
#include <dlfcn.h>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>

#include <cstddef>

extern "C" void* shmat(int id, const void* address, int flags) {
    using Attach = void* (*)(int, const void*, int);
    static const Attach attach = reinterpret_cast<Attach>(dlsym(RTLD_NEXT, "shmat"));
    if (attach == nullptr) return reinterpret_cast<void*>(-1);
    shmid_ds segment{};
    // A caller's own address, or a segment that cannot be read, goes straight through (with its own error).
    if (address != nullptr || shmctl(id, IPC_STAT, &segment) != 0 || segment.shm_segsz == 0)
        return attach(id, address, flags);
    const std::size_t bytes = segment.shm_segsz;
    void* range = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (range == MAP_FAILED) return attach(id, address, flags);
    void* attached = attach(id, range, flags | SHM_REMAP);
    if (attached == reinterpret_cast<void*>(-1)) munmap(range, bytes);
    return attached;
}
