/*
 * Subtracts damage from health and clamps the result: 30 less 50 leaves 0.
 */
#include "core/Damageable.h"

void Damageable::takeDamage(float amount) {
    health = health - amount;
    if (health < 0.0f)
        health = 0.0f;
}
