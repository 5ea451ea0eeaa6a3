/*
 * Gives the one Environment, built on the first env() call.
 */
#include "startup/Environment.h"

namespace tansy {

Environment &env()
{
    static Environment e;
    return e;
}

}  // namespace tansy
