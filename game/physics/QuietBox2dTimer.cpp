// Box2D's step times its own phases for b2World::GetProfile, which the game never reads; the
// distribution's shared library reads the clock with gettimeofday 15 to 50 times a step, which cost
// a third of a battle's time. These definitions in the program take the place of the library's (its
// calls go through the procedure linkage table, so the program's own come first), and a timer
// reads nothing. The browser build compiles Box2D from source, where the library's own stubs
// already apply, so game/CMakeLists.txt adds this file only where Box2D is a shared library.

#include <box2d/b2_timer.h>

b2Timer::b2Timer() = default;

void b2Timer::Reset() {}

float b2Timer::GetMilliseconds() const {
    return 0.f;
}
