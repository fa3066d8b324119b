/* zova_xstart TITLE RESULT-FILE -- COMMAND [ARG...]
 *
 * Runs COMMAND in this very process (its pid is the caller's $!) and writes
 * to RESULT-FILE the milliseconds from its exec to the moment a window titled
 * TITLE is viewable on the X server, or "timeout".
 *
 * A detached watcher listens to the X server before the command starts: every
 * new top-level window is followed, and the wait ends on the event that makes
 * the window viewable, so the figure holds no polling period. A short poll
 * timeout re-checks in case an event came before the watcher followed the
 * window.
 */
#define _GNU_SOURCE
#include <xcb/xcb.h>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static int64_t now_ns(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (int64_t)ts.tv_sec * 1000000000 + ts.tv_nsec;
}

static int read_all(int fd, void *buf, size_t n)
{
    char *p = buf;
    while (n > 0) {
        ssize_t r = read(fd, p, n);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return -1;
        p += r;
        n -= (size_t)r;
    }
    return 0;
}

static void write_result(const char *file, const char *text)
{
    FILE *f = fopen(file, "w");
    if (!f)
        return;
    fputs(text, f);
    fclose(f);
}

enum { MaxWindows = 4096 };
static xcb_window_t followed[MaxWindows];
static int followedCount;

static void follow(xcb_connection_t *c, xcb_window_t w)
{
    if (followedCount == MaxWindows)
        return;
    followed[followedCount++] = w;
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c, w, XCB_CW_EVENT_MASK, &mask);
}

static xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, (uint16_t)strlen(name), name), NULL);
    xcb_atom_t a = r ? r->atom : XCB_ATOM_NONE;
    free(r);
    return a;
}

/* True when one followed window has the title and is viewable. The requests
 * go out together and the replies are read after, one round trip in all. */
static int title_viewable(xcb_connection_t *c, const char *title, xcb_atom_t netName,
                          xcb_atom_t utf8)
{
    static xcb_get_property_cookie_t names[MaxWindows], netNames[MaxWindows];
    static xcb_get_window_attributes_cookie_t attrs[MaxWindows];
    const size_t len = strlen(title);
    int found = 0;
    for (int i = 0; i < followedCount; ++i) {
        names[i] = xcb_get_property(c, 0, followed[i], XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 256);
        netNames[i] = xcb_get_property(c, 0, followed[i], netName, utf8, 0, 256);
        attrs[i] = xcb_get_window_attributes(c, followed[i]);
    }
    for (int i = 0; i < followedCount; ++i) {
        xcb_get_property_reply_t *n = xcb_get_property_reply(c, names[i], NULL);
        xcb_get_property_reply_t *nn = xcb_get_property_reply(c, netNames[i], NULL);
        xcb_get_window_attributes_reply_t *a = xcb_get_window_attributes_reply(c, attrs[i], NULL);
        int named = 0;
        if (n && (size_t)xcb_get_property_value_length(n) == len
            && memcmp(xcb_get_property_value(n), title, len) == 0)
            named = 1;
        if (nn && (size_t)xcb_get_property_value_length(nn) == len
            && memcmp(xcb_get_property_value(nn), title, len) == 0)
            named = 1;
        if (named && a && a->map_state == XCB_MAP_STATE_VIEWABLE)
            found = 1;
        free(n);
        free(nn);
        free(a);
    }
    return found;
}

static int watch(const char *title, const char *result, int readyFd, int startFd)
{
    xcb_connection_t *c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c)) {
        write_result(result, "no-display\n");
        return 1;
    }
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t netName = atom(c, "_NET_WM_NAME"); /* also a round trip: the mask is set */
    const xcb_atom_t utf8 = atom(c, "UTF8_STRING");

    if (write(readyFd, "r", 1) != 1)
        return 1;
    close(readyFd);
    int64_t t0;
    if (read_all(startFd, &t0, sizeof t0) != 0) /* the command could not start */
        return 1;
    close(startFd);

    const int64_t deadline = t0 + (int64_t)60 * 1000000000;
    struct pollfd pfd = {.fd = xcb_get_file_descriptor(c), .events = POLLIN};
    for (;;) {
        xcb_generic_event_t *e;
        while ((e = xcb_poll_for_event(c))) {
            const uint8_t type = e->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY) {
                const xcb_create_notify_event_t *cn = (const xcb_create_notify_event_t *)e;
                if (cn->parent == root)
                    follow(c, cn->window);
            }
            free(e);
        }
        if (xcb_connection_has_error(c)) {
            write_result(result, "display-lost\n");
            return 1;
        }
        /* Checked after every batch of events and at each poll timeout. */
        if (title_viewable(c, title, netName, utf8)) {
            const int64_t t1 = now_ns();
            char text[64];
            snprintf(text, sizeof text, "%.3f\n", (double)(t1 - t0) / 1e6);
            write_result(result, text);
            return 0;
        }
        if (now_ns() > deadline) {
            write_result(result, "timeout\n");
            return 1;
        }
        xcb_flush(c);
        poll(&pfd, 1, 5);
    }
}

int main(int argc, char **argv)
{
    if (argc < 5 || strcmp(argv[3], "--") != 0) {
        fprintf(stderr, "usage: %s TITLE RESULT-FILE -- COMMAND [ARG...]\n", argv[0]);
        return 2;
    }
    const char *title = argv[1], *result = argv[2];
    int ready[2], start[2];
    if (pipe2(ready, O_CLOEXEC) != 0 || pipe2(start, O_CLOEXEC) != 0) {
        perror("pipe");
        return 2;
    }
    /* The watcher is a grandchild, detached: the command never sees a child
     * of its own end. */
    const pid_t middle = fork();
    if (middle < 0) {
        perror("fork");
        return 2;
    }
    if (middle == 0) {
        if (fork() != 0)
            _exit(0);
        close(ready[0]);
        close(start[1]);
        _exit(watch(title, result, ready[1], start[0]));
    }
    waitpid(middle, NULL, 0);
    close(ready[1]);
    close(start[0]);
    char r;
    if (read_all(ready[0], &r, 1) != 0) {
        fprintf(stderr, "zova_xstart: the watcher could not reach the X server\n");
        return 2;
    }
    close(ready[0]);
    const int64_t t0 = now_ns();
    if (write(start[1], &t0, sizeof t0) != (ssize_t)sizeof t0)
        return 2;
    /* start[1] closes on exec; it stays open only if exec fails, and then
     * the watcher has its time but never sees the window: it times out. */
    execvp(argv[4], argv + 4);
    perror(argv[4]);
    return 127;
}
