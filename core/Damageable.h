// Second base of every scene node: health, lowered by area damage and never
// below 0. getDamageable answers only for nodes that can take damage.
#pragma once

class Damageable {
public:
    explicit Damageable(float startHealth) : health(startHealth) {}
    virtual ~Damageable() = default;
    virtual Damageable* getDamageable() = 0;

    float getHealth() const { return health; }
    void takeDamage(float amount);

protected:
    float health;
};
