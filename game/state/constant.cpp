/*
 * Holds the store address for the run and turns enumeration members into their names. The address
 * lives in one function-local string that configure() writes and webAddress() reads, so
 * configure() has to come first. The name functions share one failure path for numbers outside
 * their enumeration.
 */
#include "game/state/constant.h"

#include <stdexcept>
#include <string>

namespace game {
namespace {

// Never returns, which lets the functions below end in this call without a return value.
// SoundViewType 2, for example, gives "no member of SoundViewType has the value 2".
[[noreturn]] void unknown(const char* type, int value) {
    throw std::out_of_range(std::string("no member of ") + type + " has the value " +
                            std::to_string(value));
}

// Created on first use, so it does not depend on the order in which static objects of different
// files are initialised.
std::string& storeWebAddress() {
    static std::string address;
    return address;
}

}  // namespace

void StoreLinks::configure(std::string webAddress) {
    storeWebAddress() = std::move(webAddress);
}

const std::string& StoreLinks::webAddress() {
    const std::string& address = storeWebAddress();
    // Empty stands for not configured, so configuring an empty address still throws here.
    if (address.empty()) {
        throw std::logic_error("the store's web address is not configured (store.webAddress)");
    }
    return address;
}

// The switch has no default, so a compiler can warn when a new member lacks a case. The views
// point at string literals and stay valid for the whole run.
std::string_view toString(Constant::SoundViewType value) {
    switch (value) {
        case Constant::SoundViewType::SoundView_Effect:
            return "SoundView_Effect";
        case Constant::SoundViewType::SoundView_Music:
            return "SoundView_Music";
    }
    unknown("SoundViewType", static_cast<int>(value));
}

std::string_view toString(Constant::AdsType value) {
    switch (value) {
        case Constant::AdsType::ADD_COIN:
            return "ADD_COIN";
        case Constant::AdsType::GAME_OVER:
            return "GAME_OVER";
        case Constant::AdsType::ADD_HEART_HOME:
            return "ADD_HEART_HOME";
        case Constant::AdsType::ADD_HEART_GAME:
            return "ADD_HEART_GAME";
        case Constant::AdsType::ADD_HEART_PANEL:
            return "ADD_HEART_PANEL";
    }
    unknown("AdsType", static_cast<int>(value));
}

std::string_view toString(Constant::InPurcheType value) {
    switch (value) {
        case Constant::InPurcheType::CAFE_BAZAR:
            return "CAFE_BAZAR";
        case Constant::InPurcheType::GOOGLE_PLAY:
            return "GOOGLE_PLAY";
    }
    unknown("InPurcheType", static_cast<int>(value));
}

std::string_view toString(Constant::AdvertisingCompaniesType value) {
    switch (value) {
        case Constant::AdvertisingCompaniesType::NONE:
            return "NONE";
        case Constant::AdvertisingCompaniesType::TAPPSELL:
            return "TAPPSELL";
        case Constant::AdvertisingCompaniesType::ADMOB:
            return "ADMOB";
        case Constant::AdvertisingCompaniesType::VANTOR_ADS:
            return "VANTOR_ADS";
        case Constant::AdvertisingCompaniesType::CHARTBOOST:
            return "CHARTBOOST";
    }
    unknown("AdvertisingCompaniesType", static_cast<int>(value));
}

}  // namespace game
