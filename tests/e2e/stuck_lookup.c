/* A name lookup that never ends, preloaded into the program: getaddrinfo
 * for a name under "stuck-lookup.test" creates the file that
 * RUBLEMER_STUCK_LOOKUP_BEGUN names and then waits for ever, as it does
 * when the name server never answers; every other name is looked up as
 * usual. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <netdb.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

typedef int (*lookup_function)(const char*, const char*, const struct addrinfo*, struct addrinfo**);

static int is_stuck(const char* node) {
    static const char suffix[] = ".stuck-lookup.test";
    if (!node) return 0;
    const size_t length = strlen(node), suffix_length = sizeof suffix - 1;
    return length > suffix_length && strcmp(node + length - suffix_length, suffix) == 0;
}

int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints, struct addrinfo** result) {
    if (is_stuck(node)) {
        const char* begun = getenv("RUBLEMER_STUCK_LOOKUP_BEGUN");
        if (begun) {
            const int fd = open(begun, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
            if (fd >= 0) close(fd);
        }
        for (;;) pause();
    }
    void* symbol = dlsym(RTLD_NEXT, "getaddrinfo");
    lookup_function next;
    memcpy(&next, &symbol, sizeof next);
    return symbol ? next(node, service, hints, result) : EAI_SYSTEM;
}
