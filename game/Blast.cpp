#include "game/Blast.h"

#include "core/Damageable.h"
#include "core/SceneNode.h"
#include "game/Wurm.h"

Blast::Blast(Vector3 blastCentre, float blastDamage, float blastRadius)
    : centre(blastCentre), damage(blastDamage), radius(blastRadius) {}

void Blast::apply(SceneNode* node) {
    hit(node);
    // The count is read again at each step, like every walk of the tree.
    for (size_t i = 0; i < node->children.size(); ++i)
        apply(node->children[i]);
}

void Blast::hit(SceneNode* node) {
    Damageable* target = node->getDamageable();
    if (!target)
        return;
    Vector3 dir = node->worldMatrix.getTranslation() - centre;
    float dist = dir.length();
    // Written as "not within" so that a distance that is not a number misses.
    if (!(dist <= radius))
        return;
    target->takeDamage((1.0f - dist / radius) * damage);
    Wurm* wurm = node->asWurm();
    if (!wurm)
        return;
    // The push does not fall off: everyone in reach flies off at the same
    // speed, sideways away from the centre and always upwards.
    dir.y = 0.0f;
    dir.normalize();
    wurm->jumping = true;
    wurm->jumpVelocity = dir / radius * damage * 200.0f;
    wurm->jumpVelocity.y = damage / radius * 60.0f;
}
