/* An LD_PRELOAD shim whose realloc never grows or shrinks a block where it lies: it allocates
 * anew, copies and frees, as a heap without in-place growth of large blocks does. Under it a
 * buffer that grows by fixed steps costs time quadratic in its size.
 * Usage: LD_PRELOAD=bench/peers/moving_realloc.so COMMAND [ARG...] */
#define _GNU_SOURCE
#include <malloc.h>
#include <stdlib.h>
#include <string.h>

void *realloc(void *old, size_t size) {
    if (old == NULL) return malloc(size);
    if (size == 0) {
        free(old);
        return NULL;
    }
    void *moved = malloc(size);
    if (moved == NULL) return NULL;
    const size_t held = malloc_usable_size(old);
    memcpy(moved, old, held < size ? held : size);
    free(old);
    return moved;
}
