// The least an X program does for a typed key, below any toolkit: a window that asks for key
// presses alone, and for each one a single 8 x 16 cell sent with PutImage. What a key costs it is
// the floor of what a key can cost any program drawing in an X window on this machine (the
// window back end, through SDL2, also takes each key's release and its text). Escape ends it.
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

int main() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) != 0) return 1;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    const std::uint32_t attributes[] = {screen->black_pixel, XCB_EVENT_MASK_KEY_PRESS};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 640, 480, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, attributes);
    constexpr char title[] = "minimal-xcb";
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME,
                        XCB_ATOM_STRING, 8, sizeof title - 1, title);
    xcb_map_window(connection, window);
    const xcb_gcontext_t context = xcb_generate_id(connection);
    xcb_create_gc(connection, context, window, 0, nullptr);
    xcb_flush(connection);

    constexpr std::uint8_t escapeKeycode = 9;
    const std::vector<std::uint32_t> cell(8 * 16, 0xFFFFFF);
    int typed = 0;
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        const bool pressed = (event->response_type & 0x7F) == XCB_KEY_PRESS;
        const bool escape =
            pressed && reinterpret_cast<xcb_key_press_event_t*>(event)->detail == escapeKeycode;
        std::free(event);
        if (escape) break;
        if (!pressed) continue;
        xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, context, 8, 16,
                      static_cast<std::int16_t>(typed % 80 * 8),
                      static_cast<std::int16_t>(typed / 80 % 30 * 16), 0, screen->root_depth,
                      static_cast<std::uint32_t>(cell.size() * sizeof cell[0]),
                      reinterpret_cast<const std::uint8_t*>(cell.data()));
        xcb_flush(connection);
        ++typed;
    }
    xcb_disconnect(connection);
    return 0;
}
