/*
 * Hands out one process-wide center, built on the first call.
 */
#include "app/NotificationCenter.h"

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}
