/*
 * Wraps the LZMA decoder behind an opaque handle. keltarnLzmaCreate copies the five property bytes
 * and lowers the dictionary size to the output cap before allocating and initialising the state.
 * keltarnLzmaDecode then runs on the same handle once per chunk and reduces each result to one of
 * three codes, and keltarnLzmaDestroy frees everything.
 */
#include "lzma_glue.h"

#include <stdlib.h>

#include "LzmaDec.h"

struct KeltarnLzmaDecoder {
    CLzmaDec state;
};

static void* allocate(void* unused, size_t size) {
    (void)unused;
    return malloc(size);
}

static void release(void* unused, void* address) {
    (void)unused;
    free(address);
}

static ISzAlloc g_allocator = {allocate, release};

KeltarnLzmaDecoder* keltarnLzmaCreate(const uint8_t properties[5], size_t maxOutput) {
    Byte props[LZMA_PROPS_SIZE];
    UInt32 dictionary = 0;
    /* The dictionary field is 32 bits wide, so a larger cap is clamped to its maximum. */
    UInt32 cap = maxOutput > 0xFFFFFFFFu ? 0xFFFFFFFFu : (UInt32)maxOutput;
    KeltarnLzmaDecoder* decoder;
    int i;
    for (i = 0; i < LZMA_PROPS_SIZE; ++i) props[i] = properties[i];
    /* Bytes 1 to 4 hold the dictionary size, little-endian: 00 00 10 00 gives 0x100000; with
       maxOutput 4096 they are rewritten as 00 10 00 00. */
    for (i = 0; i < 4; ++i) dictionary |= (UInt32)props[1 + i] << (8 * i);
    if (dictionary > cap) dictionary = cap;
    for (i = 0; i < 4; ++i) props[1 + i] = (Byte)(dictionary >> (8 * i));

    decoder = (KeltarnLzmaDecoder*)malloc(sizeof(KeltarnLzmaDecoder));
    if (decoder == NULL) return NULL;
    LzmaDec_Construct(&decoder->state);
    if (LzmaDec_Allocate(&decoder->state, props, LZMA_PROPS_SIZE, &g_allocator) != SZ_OK) {
        free(decoder);
        return NULL;
    }
    LzmaDec_Init(&decoder->state);
    return decoder;
}

void keltarnLzmaDestroy(KeltarnLzmaDecoder* decoder) {
    if (decoder == NULL) return;
    LzmaDec_Free(&decoder->state, &g_allocator);
    free(decoder);
}

int keltarnLzmaDecode(KeltarnLzmaDecoder* decoder, const uint8_t* input, size_t inputSize, size_t* inputUsed,
                      uint8_t* output, size_t outputSize, size_t* outputWritten) {
    SizeT in = inputSize;
    SizeT out = outputSize;
    ELzmaStatus status = LZMA_STATUS_NOT_SPECIFIED;
    /* LZMA_FINISH_ANY lets a call stop partway through the stream, so decoding proceeds chunk by
       chunk; any status other than the end marker maps to MORE. */
    SRes result = LzmaDec_DecodeToBuf(&decoder->state, output, &out, input, &in, LZMA_FINISH_ANY, &status);
    *inputUsed = in;
    *outputWritten = out;
    if (result != SZ_OK) return KELTARN_LZMA_ERROR;
    if (status == LZMA_STATUS_FINISHED_WITH_MARK) return KELTARN_LZMA_FINISHED;
    return KELTARN_LZMA_MORE;
}
