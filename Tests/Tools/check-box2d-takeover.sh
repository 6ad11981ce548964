#!/bin/sh
# Fails unless orvel-player exports the engine's own versions of the Box2D
# routines it takes over: the library's internal calls reach the program's
# definitions only through its dynamic symbols.
# Usage: Tests/Tools/check-box2d-takeover.sh PLAYER
set -eu
player=$1
symbols=$(readelf --dyn-syms -W "$player" | awk '$7 != "UND" { print $8 }' | c++filt)
missing=0
for routine in 'b2Body::ResetMassData()' 'b2ContactManager::AddPair(void*, void*)' \
  'b2ContactManager::Collide()' 'b2Contact::Update(b2ContactListener*)' \
  'b2Body::ShouldCollide(b2Body const*) const' 'b2World::Step(float, int, int)'; do
  if ! printf '%s\n' "$symbols" | grep -qxF "$routine"; then
    echo "check-box2d-takeover: $player does not define $routine" >&2
    missing=1
  fi
done
exit $missing
