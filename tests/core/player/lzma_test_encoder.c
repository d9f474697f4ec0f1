/*
 * Encodes bytes into a raw LZMA stream through the SDK's one-shot LzmaEncode, using a malloc/free
 * allocator for both of its allocator slots. The written length is copied back through outputSize
 * even on failure, and the call returns 1 if encoding fails or the property block is not
 * LZMA_PROPS_SIZE bytes.
 */
#include "lzma_test_encoder.h"

#include <stdlib.h>

#include "LzmaEnc.h"

static void* allocate(void* unused, size_t size) {
    (void)unused;
    return malloc(size);
}

static void release(void* unused, void* address) {
    (void)unused;
    free(address);
}

static ISzAlloc g_allocator = {allocate, release};

int keltarnTestLzmaEncode(const uint8_t* input, size_t inputSize, uint8_t* output, size_t* outputSize,
                          uint8_t properties[5], int endMarker) {
    CLzmaEncProps props;
    SizeT propsSize = LZMA_PROPS_SIZE;
    SizeT outSize = *outputSize;
    SRes result;
    LzmaEncProps_Init(&props);
    /* The dictionary is 65536 bytes; every other property keeps the value LzmaEncProps_Init gave
       it. */
    props.dictSize = 1u << 16;
    result = LzmaEncode(output, &outSize, input, inputSize, &props, properties, &propsSize, endMarker, NULL,
                        &g_allocator, &g_allocator);
    *outputSize = outSize;
    return result == SZ_OK && propsSize == LZMA_PROPS_SIZE ? 0 : 1;
}
