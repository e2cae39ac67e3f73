/*
 * Wraps jsoncpp lookups so that the type of a value is tested before it is used as that type.
 * JsonChild and JsonItem change nothing, JsonTouch may add null members, and JsonSlot may replace
 * the value it is given.
 */
#include "JsonAccess.h"

#include <cmath>
#include <cstring>

namespace {

const Json::Value& NullValue()
{
    static const Json::Value null;
    return null;
}

// A fresh null each time, so that what a caller writes into it is lost, never shared.
Json::Value& Scratch()
{
    // One value per thread, reset by the next call, so a returned reference should not be kept.
    thread_local Json::Value scratch;
    scratch = Json::Value();
    return scratch;
}

} // namespace

const Json::Value& JsonChild(const Json::Value& v, const char* key)
{
    if (!v.isObject())
        return NullValue();
    const Json::Value* found = v.find(key, key + strlen(key));
    return found ? *found : NullValue();
}

const Json::Value& JsonItem(const Json::Value& v, Json::ArrayIndex i)
{
    if (!v.isArray() || i >= v.size())
        return NullValue();
    return v[i];
}

int64_t JsonInt(const Json::Value& v)
{
    switch (v.type()) {
    case Json::intValue:
        return v.asInt64();
    case Json::uintValue:
        // Values above the int64 range wrap and keep their low bits: 18446744073709551615 gives
        // -1.
        return (int64_t)v.asUInt64();
    case Json::realValue: {
        const double d = v.asDouble();
        // Casting a double outside the int64 range, about 9.22e18 either way, is undefined, so the
        // bounds lie just inside it.
        if (std::isfinite(d) && d > -9.2e18 && d < 9.2e18)
            return (int64_t)d;
        return 0;
    }
    case Json::booleanValue:
        return v.asBool() ? 1 : 0;
    default:
        return 0;
    }
}

bool JsonTruth(const Json::Value& v)
{
    switch (v.type()) {
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue:
    case Json::booleanValue:
        return v.asBool();
    default:
        return false;
    }
}

std::string JsonText(const Json::Value& v)
{
    switch (v.type()) {
    case Json::stringValue:
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue:
    case Json::booleanValue:
        return v.asString();
    default:
        return std::string();
    }
}

Json::Value& JsonTouch(Json::Value& v, const char* key)
{
    if (v.isNull() || v.isObject())
        return v[key];
    return Scratch();
}

Json::Value& JsonTouch(Json::Value& v, Json::ArrayIndex i)
{
    if (v.isNull() || v.isArray())
        return v[i];
    return Scratch();
}

Json::Value& JsonSlot(Json::Value& v, const char* key)
{
    if (!v.isObject())
        v = Json::Value(Json::objectValue);
    return v[key];
}

Json::Value& JsonSlot(Json::Value& v, Json::ArrayIndex i)
{
    if (!v.isArray())
        v = Json::Value(Json::arrayValue);
    // An index past the end lengthens the array: element 5 of an empty array makes its size 6.
    return v[i];
}
