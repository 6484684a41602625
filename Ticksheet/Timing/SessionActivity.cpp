/*
 * A single, lazily made hub whose changed signal tells listeners that sessions changed.
 */
#include "SessionActivity.h"

SessionActivity& SessionActivity::shared()
{
    static SessionActivity activity;
    return activity;
}
