// While a loading scene shows its splash it reads what the main city needs, one item a frame;
// the city opened afterwards reads nothing more and shows all of it.
#include "DBLookup.h"
#include "DialogFixture.h"
#include "Director.h"
#include "LoginSystem/login360/Loading360.h"
#include "LoginSystem/loginRizUzev/LoadingBR.h"
#include "MainCityFixtureClub.h"
#include "MainCityLayer/MainCityLayer.h"

namespace {

const char* const kCitySheets[] = {"public.plist",         "team.plist",           "tx.plist",
                                   "head portrait.plist",  "head portrait1.plist", "head portrait2.plist",
                                   "head portrait3.plist", "head portrait4.plist", "head portrait5.plist",
                                   "head portrait6.plist", "head portrait7.plist", "head portrait8.plist"};
const char* const kCityLayouts[] = {"MainCityLayer.ccbi", "newSign.ccbi", "oneYuanIcon.ccbi", "loginGiftIcon.ccbi",
                                    "MainCityLayer/HelpLayer.ccbi"};

size_t citySheetsLoaded() {
    size_t n = 0;
    for (const char* s : kCitySheets) n += eng::SpriteFrameCache::shared().isSheetLoaded(s);
    return n;
}

size_t cityLayoutsCached() {
    size_t n = 0;
    for (const char* f : kCityLayouts) n += eng::LayoutReader::isFileCached(f);
    return n;
}

struct LoadingScene {
    const char* name;
    eng::Scene* (*scene)();
};

const LoadingScene kLoadingScenes[] = {{"360", &CLoading360::scene}, {"BR", &CLoadingBR::scene}};

}  // namespace

class CityReadAheadTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        gametest::clearPackageCaches();
        openGameDatabase();
        setFixtureClub();
    }
};

TEST_F(CityReadAheadTest, TheSplashReadsTheCityOneItemAFrameAndTheCityThenReadsNothingMore) {
    for (const LoadingScene& loading : kLoadingScenes) {
        SCOPED_TRACE(loading.name);
        gametest::clearPackageCaches();
        DBLookup::forgetDatabase(global_pDB);
        eng::Director::shared()->runWithScene(loading.scene());
        EXPECT_EQ(citySheetsLoaded(), 0u);
        EXPECT_EQ(cityLayoutsCached(), 0u);

        // One item a frame: never two sheets, or a sheet and a layout, in the same frame.
        size_t before = citySheetsLoaded() + cityLayoutsCached();
        // Half the splash: the city then opens before the login screen would replace it.
        const int halfSplash = static_cast<int>(CLoading360::kSplashSeconds * 60 / 2);
        for (int frame = 0; frame < halfSplash; ++frame) {
            eng::TestHost::advanceFrames(1);
            size_t now = citySheetsLoaded() + cityLayoutsCached();
            ASSERT_LE(now, before + 1) << "frame " << frame;
            before = now;
        }
        EXPECT_EQ(citySheetsLoaded(), std::size(kCitySheets));
        EXPECT_EQ(cityLayoutsCached(), std::size(kCityLayouts));
        EXPECT_GE(DBLookup::cachedStatementCount(), 2u);

        // The city finds it all: no sheet, layout or statement read anew, nothing missing.
        const size_t frames = eng::SpriteFrameCache::shared().frameCount();
        const long prepares = DBLookup::prepareCount();
        const int missing = eng::TestHost::missingResources();
        eng::Director::shared()->runWithScene(MainCityLayer::ShowMainCityLayer());
        eng::TestHost::advanceFrames(1);
        ASSERT_EQ(eng::TestHost::findAllOfKind<MainCityLayer>().size(), 1u);
        EXPECT_EQ(eng::SpriteFrameCache::shared().frameCount(), frames);
        EXPECT_EQ(DBLookup::prepareCount(), prepares);
        EXPECT_EQ(eng::TestHost::missingResources(), missing);
        eng::Director::shared()->reset();
    }
}

TEST_F(CityReadAheadTest, LeavingTheSplashEarlyStopsReadingAhead) {
    eng::Director::shared()->runWithScene(CLoading360::scene());
    eng::TestHost::advanceFrames(2);
    eng::Director::shared()->runWithScene(eng::Scene::create());
    eng::TestHost::advanceFrames(1);  // the splash's last frame, then the new scene
    const size_t read = citySheetsLoaded();
    EXPECT_LT(read, std::size(kCitySheets));
    eng::TestHost::advanceFrames(30);
    EXPECT_EQ(citySheetsLoaded(), read);
}
