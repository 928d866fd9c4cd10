/* A name server that never answers, for one name: preloaded into a Wine
 * program's process (LD_PRELOAD), it holds every lookup of
 * "hang.invalid" until the process ends, and passes every other name to
 * the C library's own getaddrinfo. Wine resolves names through the host's
 * C library, so the program's lookup hangs as with a name server that has
 * gone silent. Each held lookup first writes a line "lookup held" to the
 * file named by RUBLEMER_HELD_LOOKUPS, if set, so that a test can see the
 * lookup was reached. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <netdb.h>
#include <stddef.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <unistd.h>

#define HELD_NAME "hang.invalid"

typedef int (*lookup_fn)(const char *, const char *, const struct addrinfo *, struct addrinfo **);

int getaddrinfo(const char *node, const char *service, const struct addrinfo *hints, struct addrinfo **result) {
    if (node != NULL && strcasecmp(node, HELD_NAME) == 0) {
        const char *held = getenv("RUBLEMER_HELD_LOOKUPS");
        if (held != NULL) {
            const int fd = open(held, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
            if (fd >= 0) {
                static const char line[] = "lookup held\n";
                (void)!write(fd, line, sizeof line - 1);
                close(fd);
            }
        }
        for (;;) pause();
    }
    static lookup_fn next;
    if (next == NULL) next = (lookup_fn)dlsym(RTLD_NEXT, "getaddrinfo");
    if (next == NULL) return EAI_SYSTEM;
    return next(node, service, hints, result);
}
