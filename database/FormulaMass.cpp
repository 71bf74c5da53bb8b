/*
 * Gives a chemical formula's mass by walking the element table in its fixed order. Each row looks
 * up its symbol's first occurrence in a working copy of the formula and multiplies the row's mass
 * by the number read just after it. Once a symbol is counted, it is overwritten with "X"s, so a
 * later, shorter symbol cannot match inside it. The result depends on the table's order as much as
 * on its masses.
 */
#include "database/FormulaMass.h"

#include <cmath>
#include <string>

#include "shell/LeadingNumber.h"
#include "shell/RunTimeError.h"

namespace vx {

// FormulaMass visits the rows in this order and each row only once, so moving a row, not only
// changing a mass, can change the mass given for a formula.
const std::array<ElementMass, 84> ElementTable{{
    {"He", 4.00260325413},   {"Li", 7.0160034366},    {"Be", 9.012183065},     {"Ne", 19.9924401762},
    {"Na", 22.989769282},    {"Mg", 23.985041697},    {"Al", 26.98153853},     {"Si", 27.97692653465},
    {"Cl", 34.968852682},    {"Ar", 39.9623831237},   {"Ca", 39.962590863},    {"Sc", 44.95590828},
    {"Ti", 47.94794198},     {"Cr", 51.94050623},     {"Mn", 54.93804391},     {"Fe", 55.93493633},
    {"Co", 58.93319429},     {"Ni", 57.93534241},     {"Cu", 62.92959772},     {"Zn", 63.92914201},
    {"Ga", 68.9255735},      {"Ge", 73.921177761},    {"As", 74.92159457},     {"Se", 79.9165218},
    {"Br", 78.9183376},      {"Kr", 83.9114977282},   {"Rb", 84.9117897379},   {"Sr", 87.9056125},
    {"Zr", 89.9046977},      {"Nb", 92.906373},       {"Mo", 97.90540482},     {"Ru", 101.9043441},
    {"Rh", 102.905498},      {"Pd", 105.9034804},     {"Ag", 106.9050916},     {"Cd", 113.90336509},
    {"In", 114.903878776},   {"Sn", 119.90220163},    {"Sb", 120.903812},      {"Te", 129.906222748},
    {"Xe", 131.9041550856},  {"Cs", 132.905451961},   {"Ba", 137.905247},      {"La", 138.9063563},
    {"Ce", 139.9054431},     {"Pr", 140.9076576},     {"Nd", 141.907729},      {"Sm", 151.9197397},
    {"Eu", 152.921238},      {"Gd", 157.9241123},     {"Tb", 158.9253547},     {"Dy", 163.9291819},
    {"Ho", 164.9303288},     {"Er", 165.9302995},     {"Tm", 168.9342179},     {"Yb", 173.9388664},
    {"Lu", 174.9407752},     {"Hf", 179.946557},      {"Ta", 180.9479958},     {"Re", 186.9557501},
    {"Os", 191.961477},      {"Ir", 192.9629216},     {"Pt", 194.9647917},     {"Au", 196.96656879},
    {"Hg", 201.9706434},     {"Tl", 204.9744278},     {"Pb", 207.9766525},     {"Bi", 208.9803991},
    {"Th", 232.0380558},     {"Pa", 231.0358842},
    {"H", 1.00782503223},    {"B", 11.00930536},      {"C", 12.0},             {"N", 14.00307400443},
    {"O", 15.99491461957},   {"F", 18.99840316273},   {"P", 30.97376199842},   {"S", 31.9720711744},
    {"K", 38.9637064864},    {"V", 50.94395704},      {"Y", 88.9058403},       {"I", 126.9044719},
    {"W", 183.95093092},     {"U", 238.0507884},
}};

double FormulaMass(std::string_view formula) {
    std::string work(formula);
    double total = 0;
    for (const ElementMass& element : ElementTable) {
        // The search is case-sensitive and finds only the first occurrence, so a second "C"
        // elsewhere in the formula adds nothing.
        const std::size_t at = work.find(element.symbol);
        if (at == std::string::npos) continue;
        const std::size_t after = at + element.symbol.size();
        double count = LeadingNumber(std::string_view(work).substr(after));
        // A missing number gives a count of 1, and so does any count below 1 (0 or 0.5). For
        // example, in "C6H12O6" the C row reads 6 (6 × 12.0 = 72), the H row 12 and the O row 6.
        if (count < 1) count = 1;
        total += count * element.mass;
        // The check follows every addition, so the overflow is raised at the first element that
        // pushes the sum to infinity. The error goes to the caller.
        if (std::isinf(total)) throw RunTimeError(6, "FormulaMass", "Overflow");
        // Blanked, not removed: the count stays where it was, and the "X"s take part in later rows.
        work.replace(at, element.symbol.size(), element.symbol.size(), 'X');
    }
    return total;
}

} // namespace vx
