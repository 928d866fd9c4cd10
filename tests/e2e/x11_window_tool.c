/* What the end-to-end tests need of X that the stock tools do not offer:
 *   x11_window_tool close WINDOW        send WM_DELETE_WINDOW, as a window manager does
 *                                       for the close box
 *   x11_window_tool net-close WINDOW    ask the window manager to close WINDOW
 *                                       (_NET_CLOSE_WINDOW, as a taskbar's Close does)
 *   x11_window_tool maximize WINDOW     ask the window manager to maximise WINDOW
 *                                       (_NET_WM_STATE, as the maximise box does)
 *   x11_window_tool pixels WINDOW X Y W H
 *                                       write that part of WINDOW's contents to stdout
 *                                       as a binary PPM (P6) image
 *   x11_window_tool primary 0           write the PRIMARY selection (UTF-8) to stdout
 * Exit code 0 on success, 1 on failure, 2 on bad usage. */
#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

/* Carries out one X11 action per run, chosen by the first argument and aimed at the window
   numbered in the second. After parsing that number main opens the connection, calls one helper
   and turns its 1 or 0 into the exit code. The three window commands end in send_client_message,
   while write_pixels and write_primary put raw bytes on stdout, so messages for people go to
   stderr. The helpers borrow the connection and free the replies they receive. */
static int parse_number(const char* text, uint32_t* out) {
    char* end = NULL;
    /* strtoul sets errno on overflow but does not clear it on success, so an older value would
       look like a failure. */
    errno = 0;
    /* Base 0 accepts decimal as well as hexadecimal with 0x, the form in which X tools often print
       window numbers. */
    unsigned long value = strtoul(text, &end, 0);
    /* Refuses text without digits, trailing characters and numbers beyond 32 bits; where unsigned
       long has 64 bits, 4294967296 gets past strtoul and is stopped here. */
    if (errno != 0 || end == text || *end != '\0' || value > UINT32_MAX) return 0;
    *out = (uint32_t)value;
    return 1;
}

/* The 0 asks the server to create a missing atom, so XCB_ATOM_NONE comes back when the request
   itself fails. Waits for the reply on each call. */
static xcb_atom_t intern(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, (uint16_t)strlen(name), name), NULL);
    xcb_atom_t atom = reply ? reply->atom : XCB_ATOM_NONE;
    free(reply);
    return atom;
}

static int send_client_message(xcb_connection_t* c, xcb_window_t destination, uint32_t mask,
                               xcb_window_t window, xcb_atom_t type, const uint32_t data[5]) {
    xcb_client_message_event_t event;
    /* The structure is sent as raw bytes, so the fields not set below must be zero. */
    memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    memcpy(event.data.data32, data, 5 * sizeof data[0]);
    /* The checked request waits for the server's verdict, so a destination that does not exist is
       reported here. Success means that the server took the event, not that a client acted on it. */
    xcb_generic_error_t* error = xcb_request_check(
        c, xcb_send_event_checked(c, 0, destination, mask, (const char*)&event));
    free(error);
    return error == NULL;
}

/* Sends straight to the window. With an empty event mask the server delivers the event to the
   client that created the window, and no window manager takes part. */
static int close_window(xcb_connection_t* c, xcb_window_t window) {
    const uint32_t data[5] = {intern(c, "WM_DELETE_WINDOW"), XCB_CURRENT_TIME, 0, 0, 0};
    return send_client_message(c, window, XCB_EVENT_MASK_NO_EVENT, window,
                               intern(c, "WM_PROTOCOLS"), data);
}

/* Sent to the root window with the substructure masks, which is how it reaches the window manager;
   the event's own window field names the window to close. */
static int net_close_window(xcb_connection_t* c, xcb_screen_t* screen, xcb_window_t window) {
    const uint32_t data[5] = {XCB_CURRENT_TIME, 2 /* source: pager or taskbar */, 0, 0, 0};
    return send_client_message(
        c, screen->root,
        XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY, window,
        intern(c, "_NET_CLOSE_WINDOW"), data);
}

/* Both directions travel in one message, so the window manager can apply them together. The 2
   after the atoms tells it that the request comes from a pager or taskbar. */
static int maximize_window(xcb_connection_t* c, xcb_screen_t* screen, xcb_window_t window) {
    const uint32_t data[5] = {1 /* add */, intern(c, "_NET_WM_STATE_MAXIMIZED_VERT"),
                              intern(c, "_NET_WM_STATE_MAXIMIZED_HORZ"), 2, 0};
    return send_client_message(
        c, screen->root,
        XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY, window,
        intern(c, "_NET_WM_STATE"), data);
}

/* Returns the shift that brings a channel mask down to its lowest bit. */
static int mask_shift(uint32_t mask) {
    int shift = 0;
    /* The test for zero ends the loop for an empty mask, which has no lowest bit to find. A mask
       of 0x00FF0000 gives 16. */
    while (mask && !(mask & 1u)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

/* Visuals are listed under their depths, so the search goes through both levels. The result points
   into the connection's setup data: it must not be freed and ends with the connection. */
static const xcb_visualtype_t* find_visual(xcb_screen_t* screen, xcb_visualid_t id) {
    for (xcb_depth_iterator_t d = xcb_screen_allowed_depths_iterator(screen); d.rem;
         xcb_depth_next(&d))
        for (xcb_visualtype_iterator_t v = xcb_depth_visuals_iterator(d.data); v.rem;
             xcb_visualtype_next(&v))
            if (v.data->visual_id == id) return v.data;
    return NULL;
}

static int write_pixels(xcb_connection_t* c, xcb_screen_t* screen, xcb_window_t window,
                        uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
    /* The limits keep the casts to 16 bits below exact and the size in bytes within an int: 10000
       x 10000 x 4 is 400,000,000. */
    if (w == 0 || h == 0 || w > 10000 || h > 10000 || x > 32767 || y > 32767) return 0;
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, (int16_t)x, (int16_t)y,
                         (uint16_t)w, (uint16_t)h, UINT32_MAX),
        NULL);
    if (!image) return 0;
    const xcb_visualtype_t* visual = find_visual(screen, image->visual);
    /* Points into the reply, which therefore has to live until the last pixel is written. */
    const uint8_t* data = xcb_get_image_data(image);
    int length = xcb_get_image_data_length(image);
    /* 24- and 32-bit deep windows come as 4 bytes a pixel in the server's order. */
    if (!visual || image->depth < 24 || length < (int)(w * h * 4)) {
        free(image);
        return 0;
    }
    /* Derived from the length received, so padding at the end of a row is stepped over. */
    const uint32_t stride = (uint32_t)length / h;
    const uint32_t masks[3] = {visual->red_mask, visual->green_mask, visual->blue_mask};
    printf("P6\n%u %u\n255\n", w, h);
    for (uint32_t row = 0; row < h; ++row)
        for (uint32_t col = 0; col < w; ++col) {
            const uint8_t* p = data + row * stride + col * 4;
            /* Joins the bytes lowest first, which suits a server that sends images least
               significant byte first: 33 22 11 00 becomes 0x00112233, and a red mask of 0xFF0000
               then yields 0x11. */
            uint32_t pixel = (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 |
                             (uint32_t)p[3] << 24;
            for (int i = 0; i < 3; ++i) putchar((int)((pixel & masks[i]) >> mask_shift(masks[i])));
        }
    free(image);
    /* Flushing here brings a failed write of buffered pixels into the result. */
    return fflush(stdout) == 0;
}

/* Asks the owner of PRIMARY for its text as UTF8_STRING, waiting up to 5 s. */
static int write_primary(xcb_connection_t* c, xcb_screen_t* screen) {
    /* The selection's owner delivers the text as a property on a window of the requester, so a
       small one is made for that; it is not mapped. */
    xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, NULL);
    const xcb_atom_t utf8 = intern(c, "UTF8_STRING"), target = intern(c, "RUBLEMER_PRIMARY");
    xcb_convert_selection(c, window, XCB_ATOM_PRIMARY, utf8, target, XCB_CURRENT_TIME);
    /* Polling for events does not send buffered requests, so without this the owner might not be
       asked before the time runs out. */
    xcb_flush(c);
    const time_t deadline = time(NULL) + 5;
    int ok = 0;
    /* Time counts in whole seconds and the last one is included, so the wait can run somewhat past
       five. */
    while (time(NULL) <= deadline) {
        xcb_generic_event_t* event = xcb_poll_for_event(c);
        if (!event) {
            /* A broken connection yields no events either, so it is told apart from a quiet one
               here. */
            if (xcb_connection_has_error(c)) break;
            usleep(10000);
            continue;
        }
        /* Selection owners answer with a sent event, which has the top bit of the type set; the
           mask removes it. */
        const int type = event->response_type & 0x7f;
        if (type == XCB_SELECTION_NOTIFY) {
            const xcb_selection_notify_event_t* notify = (const xcb_selection_notify_event_t*)event;
            /* No property means that nobody owns the selection or that the owner cannot supply
               UTF-8; the result stays 0. */
            if (notify->property != XCB_ATOM_NONE) {
                /* The 1 deletes the property once it is read. The length counts units of four
                   bytes, so 1 << 24 allows 64 MiB. */
                xcb_get_property_reply_t* reply = xcb_get_property_reply(
                    c, xcb_get_property(c, 1, window, target, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 24), NULL);
                if (reply) {
                    /* The value has no terminating null, so its length decides how much is
                       written. */
                    fwrite(xcb_get_property_value(reply), 1, (size_t)xcb_get_property_value_length(reply), stdout);
                    ok = fflush(stdout) == 0;
                    free(reply);
                }
            }
            free(event);
            break;
        }
        free(event);
    }
    xcb_destroy_window(c, window);
    return ok;
}

int main(int argc, char** argv) {
    uint32_t window = 0, box[4] = {0, 0, 0, 0};
    /* Parsed for each command, which is why primary needs a number it does not use. No connection
       is open yet, so the jump has nothing to release. */
    if (argc < 3 || !parse_number(argv[2], &window)) goto usage;
    int ok = 0;
    xcb_connection_t* c = xcb_connect(NULL, NULL);
    /* xcb_connect returns a connection object even on failure, so the error has to be asked for. */
    if (xcb_connection_has_error(c)) {
        fprintf(stderr, "x11_window_tool: cannot connect to the X server\n");
        return 1;
    }
    /* Takes the first screen of the display, whatever screen number its name gives. */
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (strcmp(argv[1], "close") == 0 && argc == 3) {
        ok = close_window(c, window);
    } else if (strcmp(argv[1], "net-close") == 0 && argc == 3) {
        ok = net_close_window(c, screen, window);
    } else if (strcmp(argv[1], "maximize") == 0 && argc == 3) {
        ok = maximize_window(c, screen, window);
    } else if (strcmp(argv[1], "primary") == 0 && argc == 3) {
        ok = write_primary(c, screen);
    } else if (strcmp(argv[1], "pixels") == 0 && argc == 7) {
        for (int i = 0; i < 4; ++i)
            if (!parse_number(argv[3 + i], &box[i])) {
                /* The connection is already open at this point and the usage branch does not close
                   it. */
                xcb_disconnect(c);
                goto usage;
            }
        ok = write_pixels(c, screen, window, box[0], box[1], box[2], box[3]);
    } else {
        xcb_disconnect(c);
        goto usage;
    }
    xcb_flush(c);
    xcb_disconnect(c);
    if (!ok) fprintf(stderr, "x11_window_tool: %s failed\n", argv[1]);
    return ok ? 0 : 1;
usage:
    fprintf(stderr,
            "usage: x11_window_tool close|net-close|maximize WINDOW\n"
            "       x11_window_tool primary 0\n"
            "       x11_window_tool pixels WINDOW X Y WIDTH HEIGHT\n");
    return 2;
}
