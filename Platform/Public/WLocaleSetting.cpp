/*
 * Borrows the host's locale interface for one call, else returns ZelLocaleId's defaults.
 */
#include "Platform/Public/WLocaleSetting.h"

#include "Platform/Public/Utils.h"

ZelLocaleId WLocaleSetting::GetLocale()
{
    Utils<ILocaleUtils> locale;
    return locale ? locale->GetLocale() : ZelLocaleId{};
}
