// SDL2, loaded when the window is first wanted rather than linked into the program. Linked, it
// would make every start pay for loading SDL's forty-odd libraries (sound servers, X11,
// Wayland), more than doubling the terminal's start-up; loaded here, only a window run pays, and
// a machine without SDL still runs in the terminal. Only the functions the window host calls are
// looked up; SDL's headers give their types.
#pragma once

#include <SDL.h>

namespace quillfern {

#define QUILLFERN_SDL_FUNCTIONS(use)                                                               \
    use(SDL_SetHint) use(SDL_InitSubSystem) use(SDL_QuitSubSystem) use(SDL_Quit) use(SDL_GetError) \
        use(SDL_CreateWindow) use(SDL_DestroyWindow) use(SDL_GetWindowSurface)                     \
            use(SDL_UpdateWindowSurface) use(SDL_UpdateWindowSurfaceRects) use(SDL_ShowWindow)     \
                use(SDL_SetWindowFullscreen) use(SDL_SetWindowMinimumSize)                         \
                    use(SDL_GetWindowDisplayIndex) use(SDL_GetCurrentDisplayMode)                  \
                        use(SDL_GetDisplayUsableBounds) use(SDL_CreateRGBSurfaceWithFormat)        \
                            use(SDL_FreeSurface) use(SDL_LockSurface) use(SDL_UnlockSurface)       \
                                use(SDL_UpperBlit) use(SDL_StartTextInput) use(SDL_PeepEvents)     \
                                    use(SDL_PumpEvents) use(SDL_HasEvents)                         \
                                        use(SDL_WaitEventTimeout) use(SDL_OpenAudioDevice)         \
                                            use(SDL_CloseAudioDevice) use(SDL_PauseAudioDevice)    \
                                                use(SDL_QueueAudio) use(SDL_ClearQueuedAudio)      \
                                                    use(SDL_ShowSimpleMessageBox)

struct SdlLibrary {
#define QUILLFERN_SDL_MEMBER(name) decltype(&::name) name = nullptr;
    QUILLFERN_SDL_FUNCTIONS(QUILLFERN_SDL_MEMBER)
#undef QUILLFERN_SDL_MEMBER
    // Declared by SDL_syswm.h, which brings in the X11 headers and their macros (KeyPress, None,
    // Status), so it is read only where it is needed (window_x_connection.cpp).
    SDL_bool (*SDL_GetWindowWMInfo)(SDL_Window* window, struct SDL_SysWMinfo* info) = nullptr;
};

// The loaded library; throws std::runtime_error with a one-line reason when SDL2 is missing.
const SdlLibrary& sdl();

}  // namespace quillfern
