#pragma once

#include <string>

#include "shop/GameItemLoadable.h"

/// The rider's costume. So far only its data-set entry; the component itself comes with the
/// rider's skins.
class Costume {
public:
    /// One costume set of one character; the set supplies all four body parts.
    class Data : public GameItemLoadable {
    public:
        /// The character that wears it (0 or 1; 2 is the unnamed character).
        int character = 0;
        std::string folderName = "Costumes";
        /// May be drawn as a prize.
        bool winnable = true;
        /// The post-crash effect that wearing the whole set grants; -1 for none.
        int crashEffect = -1;

        /// `character` as an integer.
        [[nodiscard]] int characterIndex() const { return character; }

        void VisitFields(engine::FieldVisitor& v) override {
            GameItemLoadable::VisitFields(v);
            engine::Field(v, "character", character);
            engine::Field(v, "folderName", folderName);
            engine::Field(v, "winnable", winnable);
            engine::Field(v, "crashEffect", crashEffect);
        }
    };
};
