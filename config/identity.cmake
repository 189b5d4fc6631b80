# Zoli's identity as the hosts see it. Everything a wrapper reports about the
# plug-in comes from here; change it nowhere else.
set(ZOLI_PRODUCT_NAME      "Zoli")
set(ZOLI_DESCRIPTION       "Zoli noise generator")
set(ZOLI_COMPANY_NAME      "Havrel Audio")
set(ZOLI_COMPANY_WEBSITE   "https://havrelaudio.com")
set(ZOLI_COMPANY_EMAIL     "support@havrelaudio.com")
set(ZOLI_VERSION           "1.1.1")
set(ZOLI_PLUGIN_CODE       "Zoli")   # VST unique ID / AAX product id
set(ZOLI_MANUFACTURER_CODE "Hvrl")
# LV2 needs a URI that never changes, whatever folder the bundle lands in.
set(ZOLI_LV2_URI           "https://havrelaudio.com/plugins/zoli")
set(ZOLI_BUNDLE_ID         "com.havrelaudio.zoli")
