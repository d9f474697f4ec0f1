#pragma once

/* A narrow C interface over the LZMA decoder sources. Their headers pull in <windows.h> on
   Windows, so only the C side includes them and the player's C++ code sees just this. */

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KeltarnLzmaDecoder KeltarnLzmaDecoder;

/* The 5 property bytes of a raw LZMA stream: the dictionary is capped at `maxOutput` (no match can
   reach further back than the output produced), so a hostile dictionary size allocates nothing
   beyond what the caller already allows for the output. NULL for invalid properties or no memory. */
KeltarnLzmaDecoder* keltarnLzmaCreate(const uint8_t properties[5], size_t maxOutput);
void keltarnLzmaDestroy(KeltarnLzmaDecoder* decoder);

enum {
    KELTARN_LZMA_MORE = 0,     /* output room ran out or input was consumed; call again */
    KELTARN_LZMA_FINISHED = 1, /* the stream's end marker was read */
    KELTARN_LZMA_ERROR = 2     /* the data is damaged */
};

/* Decodes from `input` into `output`; on return `*inputUsed` and `*outputWritten` say how much
   of each was used. */
int keltarnLzmaDecode(KeltarnLzmaDecoder* decoder, const uint8_t* input, size_t inputSize, size_t* inputUsed,
                      uint8_t* output, size_t outputSize, size_t* outputWritten);

#ifdef __cplusplus
}
#endif
