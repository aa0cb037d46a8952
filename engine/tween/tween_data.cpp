// The tween types as data files author them: enumerations by value name and the parameter record.
#include "engine/core/registry.h"
#include "engine/tween/tween_parameters.h"

// Makes the tween enumerations and the parameter record known to the type registry, so that their
// values and fields can be found by name; the ease names come from EaseName.
VL_REGISTER(TweenTypes) {
  vl::EnumInfo easeInfo;
  easeInfo.name = "Ease";
  // Walks the enumeration by number, so Ease must stay gapless from 0 with InOutBounce last,
  // because kEaseCount is derived from it.
  for (int i = 0; i < vl::kEaseCount; ++i)
    easeInfo.values.emplace_back(vl::EaseName(static_cast<vl::Ease>(i)), i);
  vl::TypeRegistry::Get().AddEnum(typeid(vl::Ease), std::move(easeInfo));

  vl::RegisterEnum<vl::LoopType>("LoopType",
                                 {{"Restart", vl::LoopType::Restart}, {"Yoyo", vl::LoopType::Yoyo}});
  vl::RegisterEnum<vl::UpdateMode>(
      "UpdateMode",
      {{"Normal", vl::UpdateMode::Normal}, {"Late", vl::UpdateMode::Late}, {"Fixed", vl::UpdateMode::Fixed}});
  vl::RegisterEnum<vl::RotateMode>(
      "RotateMode", {{"Fast", vl::RotateMode::Fast}, {"Beyond360", vl::RotateMode::Beyond360}});

  vl::RecordBuilder<vl::TweenParameters> params("TweenParameters");
  // These two are a pair: what create allocates with new, destroy must delete through the same
  // type.
  params.info().create = []() -> void* { return new vl::TweenParameters(); };
  params.info().destroy = [](void* p) { delete static_cast<vl::TweenParameters*>(p); };
  params.Field("duration", &vl::TweenParameters::duration)
      .Field("ease", &vl::TweenParameters::ease)
      .Field("updateMode", &vl::TweenParameters::updateMode)
      .Field("unscaled", &vl::TweenParameters::unscaled)
      .Field("delay", &vl::TweenParameters::delay);
}
