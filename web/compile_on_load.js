//# allFunctionsCalledOnLoad
// The line above stands first in the page's script and in the emscripten glue. It asks Chromium
// to compile all of the script's functions while the script streams in, on a thread of its own,
// rather than each on the page's main thread at its first call: nearly all the functions of both
// run on the way to the program's first screen, which each of those compiles held up.
