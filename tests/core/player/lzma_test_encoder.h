#pragma once

/* Test support: compresses bytes into a raw LZMA stream with the SDK's encoder, so the tests can
   build LZMA-compressed movies. Kept behind a C interface because the SDK headers pull in
   <windows.h> on Windows. */

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Writes the 5 property bytes to `properties` and the stream (with an end marker when
   `endMarker` is set) to `output`; `*outputSize` holds its room on entry, its length on return.
   0 on success. */
int keltarnTestLzmaEncode(const uint8_t* input, size_t inputSize, uint8_t* output, size_t* outputSize,
                          uint8_t properties[5], int endMarker);

#ifdef __cplusplus
}
#endif
