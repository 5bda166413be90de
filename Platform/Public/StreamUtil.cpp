#include "Platform/Public/StreamUtil.h"

#include "Platform/Public/Utils.h"

IZelStream* StreamUtil::CreatePointerStreamRead(const void* data, size_t size)
{
    Utils<IStreamFactory> factory;
    return factory ? factory->CreatePointerStreamRead(data, size) : nullptr;
}
