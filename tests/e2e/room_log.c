/* The room checks of the program, seen from outside, preloaded into it:
 * each reservation of address space that the program's own code makes to
 * see whether the room is there (an anonymous mapping without access or
 * reserve) is made as asked and written as a line to the file that
 * RUBLEMER_ROOM_LOG names: the address space mapped just before it and just
 * after it (less the reservation), in bytes, which differ when another
 * thread mapped or unmapped meanwhile; the bytes asked for; and 1 if the
 * reservation was made, else 0.
 * Every other mapping is made as usual. */
#undef _FILE_OFFSET_BITS /* both of glibc's names are defined below */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

typedef void* (*map_function)(void*, size_t, int, int, int, off_t);

/* The program's own code: the loaded segments of the first object, the
 * executable. */
static uintptr_t program_start, program_end;

static int first_object(struct dl_phdr_info* info, size_t size, void* data) {
    (void)size;
    (void)data;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)* segment = &info->dlpi_phdr[i];
        if (segment->p_type != PT_LOAD) continue;
        const uintptr_t start = info->dlpi_addr + segment->p_vaddr, end = start + segment->p_memsz;
        if (!program_start || start < program_start) program_start = start;
        if (end > program_end) program_end = end;
    }
    return 1;
}

static int from_the_program(const void* caller) {
    if (!program_end) dl_iterate_phdr(first_object, NULL);
    return (uintptr_t)caller >= program_start && (uintptr_t)caller < program_end;
}

/* The first number of /proc/self/statm: the pages mapped. */
static size_t mapped_bytes(void) {
    char text[64] = {0};
    const int fd = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    const ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    return n > 0 ? (size_t)strtoull(text, NULL, 10) * (size_t)sysconf(_SC_PAGESIZE) : 0;
}

/* RUBLEMER_ROOM_LOG, read from /proc/self/environ: the program's first
 * check runs before the C library has set up its environment. */
static const char* log_path(void) {
    static char path[4096];
    static char environment[65536];
    if (path[0]) return path;
    const int fd = open("/proc/self/environ", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return NULL;
    size_t size = 0;
    for (ssize_t n; size < sizeof environment - 1 &&
                    (n = read(fd, environment + size, sizeof environment - 1 - size)) > 0;)
        size += (size_t)n;
    close(fd);
    static const char name[] = "RUBLEMER_ROOM_LOG=";
    for (size_t at = 0; at < size; at += strlen(environment + at) + 1)
        if (strncmp(environment + at, name, sizeof name - 1) == 0 &&
            strlen(environment + at + sizeof name - 1) < sizeof path) {
            strcpy(path, environment + at + sizeof name - 1);
            return path;
        }
    return NULL;
}

static void note(size_t mapped, size_t after, size_t length, int made) {
    const char* path = log_path();
    if (!path) return;
    char line[128];
    const int n = snprintf(line, sizeof line, "%zu %zu %zu %d\n", mapped, after, length, made);
    const int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    if (n > 0 && write(fd, line, (size_t)n) < 0) {
    }
    close(fd);
}

static void* map(const char* name, void* caller, void* address, size_t length, int protection, int flags, int fd,
                 off_t offset) {
    const int room = MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE;
    if (protection == PROT_NONE && (flags & room) == room && fd == -1 &&
        from_the_program(caller)) {
        const size_t mapped = mapped_bytes();
#ifdef SYS_mmap2 /* 32-bit systems: the offset in pages; SYS_mmap takes its arguments in memory there */
        void* const made = (void*)syscall(SYS_mmap2, address, length, protection, flags, fd, offset / 4096);
#else
        void* const made = (void*)syscall(SYS_mmap, address, length, protection, flags, fd, offset);
#endif
        size_t after = mapped_bytes();
        if (made != MAP_FAILED) after -= length;
        note(mapped, after, length, made != MAP_FAILED);
        return made;
    }
    void* symbol = dlsym(RTLD_NEXT, name);
    map_function next;
    memcpy(&next, &symbol, sizeof next);
    return next(address, length, protection, flags, fd, offset);
}

void* mmap(void* address, size_t length, int protection, int flags, int fd, off_t offset) {
    return map("mmap", __builtin_return_address(0), address, length, protection, flags, fd, offset);
}

void* mmap64(void* address, size_t length, int protection, int flags, int fd, off64_t offset) {
    return map("mmap64", __builtin_return_address(0), address, length, protection, flags, fd, (off_t)offset);
}
