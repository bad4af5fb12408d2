#pragma once
// What the benchmarks that measure the city share: a first launch walked into the city as a
// player does it, and a given number of resident heroes in it.

#include <box2d/box2d.h>

#include <algorithm>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/city/city.h"
#include "game/data/GameClass.h"
#include "game/data/HeroObject.h"
#include "game/data/PlayerClass.h"
#include "game/platform/Seams.h"
#include "game/shell/GameControl.h"
#include "game/shell/GameScene.h"
#include "game/shell/ScreenIds.h"
#include "game/shell/menu.h"
#include "game/shell/selectok.h"

namespace benchcity {

constexpr long long kNow = 1'700'000'000;

// A first launch walked into the city, in a fresh data folder. Null when a screen is missing.
inline city* walkIntoCity(const std::string& data) {
    auto* director = engine::Director::getInstance();
    director->reset();
    director->getClock().setUnix(kNow);
    engine::FileUtils::getInstance()->setWritablePath(data);
    engine::UserDefault::purge();
    engine::Audio::set(nullptr);
    seedRandom(7);
    director->runWithScene(GameScene::scene());
    auto* control = director->getRunningScene()->getChildByTag<GameControl>(0);
    if (!control) return nullptr;
    director->advance(2.35);
    auto* title = control->getScreen<menu>(screen::kMenu);
    if (!title) return nullptr;
    title->menuStartCallback();
    auto* slots = control->getScreen<selectok>(screen::kSelect);
    if (!slots) return nullptr;
    slots->menuHero1Callback();
    director->advance(2.65);
    return control->getScreen<city>(screen::kCity);
}

// The slot's residents cut down to `residents`, or joined by copies of its heroes, each with
// lives to spare, until there are that many.
inline void setResidents(city& hub, GameControl& control, int residents) {
    GameClass* run = hub.getRun();
    while (static_cast<int>(run->heroUnits.size()) > residents) {
        engine::RefPtr<HeroObject> unit = run->heroUnits.back();
        run->heroUnits.pop_back();
        auto& dead = run->deadHeroes;
        dead.erase(std::remove(dead.begin(), dead.end(), unit), dead.end());
        if (unit->body) unit->body->GetWorld()->DestroyBody(unit->body);
        unit->body = nullptr;
        unit->removeFromParent();
    }
    PlayerClass* player = control.getPlayer();
    const int have = static_cast<int>(run->heroUnits.size());
    for (int i = have; i < residents; ++i) {
        HeroObject* record = player->heroList[static_cast<std::size_t>(i) % player->heroList.size()].get();
        record->count += 1;
        hub.addHero(record);
    }
}

} // namespace benchcity
