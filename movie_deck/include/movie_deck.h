#pragma once

// Public interface of the media file player library. Filled in with the library.
