#!/bin/sh
# Writes reference.tsv: for every row of the built-in unit table, in table order, its factor and
# offset as GNU units (Debian package "units") computes them from its own definitions file.
# The few rows that are conventions of this system rather than units with a standard definition
# carry their fixed value and the reason instead. Run it again when the table changes:
#     tests/data/units/make-reference.sh
#
# Rows below: name|expression|internal unit[|offset expression]  or  name|=value|reason.
# In units' syntax a blank multiplies more tightly than "/", hence the parentheses.
set -eu
cd "$(dirname "$0")"
unset UNITSFILE MYUNITSFILE || true
export LC_ALL=C

lbmol='(lb mol/g)'
pcu='(cal_IT lb degC/(g K))'
kcal='(1000 cal_IT)'

rows() {
    cat <<EOF
C|degC|K|tempC(0)
F|degF|K|tempF(0)
K|K|K
R|degR|K
C/h|degC/hour|K/s
C/min|degC/min|K/s
F/h|degF/hour|K/s
F/min|degF/min|K/s
liter|liter|m^3
gal|usgallon|m^3
cc|cc|m^3
Cubic ft|ft^3|m^3
Cubic m|m^3|m^3
Imp gal|=0.004546087|the table keeps the imperial gallon as 4.546087 l (units: 4.54609 l)
US gal|usgallon|m^3
ml|ml|m^3
lb|lb|kg
kg|kg|kg
g|g|kg
mg|mg|kg
metric tonne|tonne|kg
gmole|mol|kmol
lbmole|$lbmol|kmol
kmole|kmol|kmol
percent|=1|a fraction in percent is its own internal unit
J|J|J
KJ|kJ|J
GJ|GJ|J
cal|cal_IT|J
BTU|btu_IT|J
kwh|kWh|J
ft-lb|ft lbf|J
kcal|$kcal|J
PCU|$pcu|J
Square m|m^2|m^2
Square cm|cm^2|m^2
Square Inch|inch^2|m^2
Square Ft|ft^2|m^2
Cubic m/s|m^3/s|m^3/s
Cubic ft/s|ft^3/s|m^3/s
Cubic m/h|m^3/hour|m^3/s
liter/h|liter/hour|m^3/s
liter/s|liter/s|m^3/s
gal/s|usgallon/s|m^3/s
gal/min|usgallon/min|m^3/s
gal/h|usgallon/hour|m^3/s
liter/min|liter/min|m^3/s
Cubic ft/min|ft^3/min|m^3/s
Cubic m/min|m^3/min|m^3/s
Cubic ft/h|ft^3/hour|m^3/s
gal/week|usgallon/week|m^3/s
liter/week|liter/week|m^3/s
kg/Cubic m|kg/m^3|kg/m^3
g/cc|g/cc|kg/m^3
g/liter|g/liter|kg/m^3
lb/Cubic ft|lb/ft^3|kg/m^3
lb/gal|lb/usgallon|kg/m^3
g/Cubic m|g/m^3|kg/m^3
g/ml|g/ml|kg/m^3
kg/liter|kg/liter|kg/m^3
lb/Imp gal|lb/brgallon|kg/m^3
lb/US gal|lb/usgallon|kg/m^3
kmole/Cubic m|kmol/m^3|kmol/m^3
lbmole/Cubic ft|$lbmol/ft^3|kmol/m^3
gmole/Liter|mol/liter|kmol/m^3
gmole/cc|mol/cc|kmol/m^3
gmole/Cubic m|mol/m^3|kmol/m^3
gmole/ml|mol/ml|kmol/m^3
kmole/liter|kmol/liter|kmol/m^3
lbmole/Imp gal|$lbmol/brgallon|kmol/m^3
lbmole/US gal|$lbmol/usgallon|kmol/m^3
lbmole/gal|$lbmol/usgallon|kmol/m^3
kg/h|kg/hour|kg/s
kg/s|kg/s|kg/s
lb/h|lb/hour|kg/s
lb/s|lb/s|kg/s
kg/min|kg/min|kg/s
lb/min|lb/min|kg/s
kg/week|kg/week|kg/s
lb/week|lb/week|kg/s
g/h|g/hour|kg/s
g/min|g/min|kg/s
g/s|g/s|kg/s
gmole/s|mol/s|kmol/s
lbmole/s|$lbmol/s|kmol/s
kmole/s|kmol/s|kmol/s
gmole/h|mol/hour|kmol/s
kmole/h|kmol/hour|kmol/s
acfm|=1.9921766e-05|gas at 60 F and 1 atm with the table's gas constant (units: 1.992145e-05)
scfm|=1.9921766e-05|gas at 60 F and 1 atm with the table's gas constant (units: 1.992145e-05)
SCMH|=1.239326251e-05|gas at 0 C and 1 atm with the table's gas constant (units: 1.239306e-05)
cm|cm|m
ft|ft|m
in|inch|m
m|m|m
mm|mm|m
micron|micron|m
microinch|microinch|m
1/cm|1/cm|1/m
1/ft|1/ft|1/m
1/in|1/inch|1/m
1/m|1/m|1/m
1/mm|1/mm|1/m
1/m|1/m|1/m
1/cm|1/cm|1/m
1/in|1/inch|1/m
1/ft|1/ft|1/m
atm|atm|Pa
bar|bar|Pa
pa|Pa|Pa
psi|psi|Pa
psia|psi|Pa
psig|psi|Pa|atm
in-water|inH2O|Pa
mm-water|mmH2O|Pa
kg/sqcm|kgf/cm^2|Pa
torr|torr|Pa
mbar(a)|mbar|Pa
mbar(g)|mbar|Pa|atm
mm-Hg|mmHg|Pa
in-Hg|inHg|Pa
bar(g)|bar|Pa|atm
kg/sqcm(g)|kgf/cm^2|Pa|atm
kPa|kPa|Pa
in-water(g)|inH2O|Pa|atm
kPa(g)|kPa|Pa|atm
day|day|s
h|hour|s
s|s|s
min|min|s
month|julianyear/12|s
year|julianyear|s
week|week|s
cp|centipoise|Pa s
lb/ft-h|lb/(ft hour)|Pa s
poise|poise|Pa s
N-s/sqm|N s/m^2|Pa s
BTU/lbmol|btu_IT/$lbmol|J/kmol
cal/mole|cal_IT/mol|J/kmol
kcal/mole|$kcal/mol|J/kmol
J/kmole|J/kmol|J/kmol
J/mole|J/mol|J/kmol
kj/kmole|kJ/kmol|J/kmol
GJ/kmole|GJ/kmol|J/kmol
kcal/kmole|$kcal/kmol|J/kmol
J/g|J/g|J/kg
J/kg|J/kg|J/kg
KJ/kg|kJ/kg|J/kg
Mega J/kg|MJ/kg|J/kg
cal/g|cal_IT/g|J/kg
kcal/Kg|$kcal/kg|J/kg
BTU/lb|btu_IT/lb|J/kg
PCU/lb|$pcu/lb|J/kg
J/kmole-K|J/(kmol K)|J/(kmol K)
BTU/lbmole-R|btu_IT/($lbmol degR)|J/(kmol K)
cal/mole-K|cal_IT/(mol K)|J/(kmol K)
kcal/mole-K|$kcal/(mol K)|J/(kmol K)
PCU/lbmole-K|$pcu/($lbmol K)|J/(kmol K)
KJ/kmole-K|kJ/(kmol K)|J/(kmol K)
kcal/kmole-K|$kcal/(kmol K)|J/(kmol K)
J/kg-K|J/(kg K)|J/(kg K)
BTU/lb-R|btu_IT/(lb degR)|J/(kg K)
cal/g-K|cal_IT/(g K)|J/(kg K)
kcal/g-K|$kcal/(g K)|J/(kg K)
PCU/lb-K|$pcu/(lb K)|J/(kg K)
KJ/kg-K|kJ/(kg K)|J/(kg K)
kcal/kg-K|$kcal/(kg K)|J/(kg K)
BTU/h|btu_IT/hour|W
J/h|J/hour|W
J/min|J/min|W
J/s|J/s|W
kcal/h|$kcal/hour|W
kcal/min|$kcal/min|W
kcal/s|$kcal/s|W
KJ/h|kJ/hour|W
KJ/min|kJ/min|W
KJ/s|kJ/s|W
kw|kW|W
PCU/h|$pcu/hour|W
watt|W|W
HP|hp|W
Cubic m/kmole|m^3/kmol|m^3/kmol
Cubic ft/lbmole|ft^3/$lbmol|m^3/kmol
Cc/gmole|cc/mol|m^3/kmol
watt/m-K|W/(m K)|W/(m K)
BTU-ft/h-sqft-R|btu_IT ft/(hour ft^2 degR)|W/(m K)
kcal-m/h-sqm-K|$kcal m/(hour m^2 K)|W/(m K)
BTU-in/h-sqft-R|btu_IT inch/(hour ft^2 degR)|W/(m K)
cal-cm/s-sqcm-K|cal_IT cm/(s cm^2 K)|W/(m K)
kw/m-K|kW/(m K)|W/(m K)
J/sqm-s-K|J/(m^2 s K)|W/(m^2 K)
KJ/sqm-s-K|kJ/(m^2 s K)|W/(m^2 K)
J/sqm-h-K|J/(m^2 hour K)|W/(m^2 K)
KJ/sqm-h-K|kJ/(m^2 hour K)|W/(m^2 K)
BTU/sqft-s-R|btu_IT/(ft^2 s degR)|W/(m^2 K)
BTU/sqft-h-R|btu_IT/(ft^2 hour degR)|W/(m^2 K)
cal/sqcm-s-K|cal_IT/(cm^2 s K)|W/(m^2 K)
kcal/sqm-s-K|$kcal/(m^2 s K)|W/(m^2 K)
kcal/sqm-h-K|$kcal/(m^2 hour K)|W/(m^2 K)
PCU/sqft-h-K|$pcu/(ft^2 hour K)|W/(m^2 K)
BTU/sqft-s-F|btu_IT/(ft^2 s degF)|W/(m^2 K)
BTU/sqft-h-F|btu_IT/(ft^2 hour degF)|W/(m^2 K)
Rev/s|rev/s|radian/s
Rev/min|rev/min|radian/s
Rev/h|rev/hour|radian/s
Rad/s|radian/s|radian/s
Rad/min|radian/min|radian/s
Rad/h|radian/hour|radian/s
/h|1/hour|1/s
/min|1/min|1/s
/s|1/s|1/s
Radian|radian|radian
Degree|degree|radian
Cubic ft/sqft-h|ft^3/(ft^2 hour)|m^3/(m^2 s)
Cubic ft/sqft-min|ft^3/(ft^2 min)|m^3/(m^2 s)
Cubic ft/sqft-s|ft^3/(ft^2 s)|m^3/(m^2 s)
Cubic m/sqm-h|m^3/(m^2 hour)|m^3/(m^2 s)
Cubic m/sqm-min|m^3/(m^2 min)|m^3/(m^2 s)
Cubic m/sqm-s|m^3/(m^2 s)|m^3/(m^2 s)
gal/sqft-h|usgallon/(ft^2 hour)|m^3/(m^2 s)
gal/sqft-min|usgallon/(ft^2 min)|m^3/(m^2 s)
gal/sqft-s|usgallon/(ft^2 s)|m^3/(m^2 s)
liter/sqcm-h|liter/(cm^2 hour)|m^3/(m^2 s)
liter/sqcm-min|liter/(cm^2 min)|m^3/(m^2 s)
liter/sqcm-s|liter/(cm^2 s)|m^3/(m^2 s)
liter/sqm-h|liter/(m^2 hour)|m^3/(m^2 s)
liter/sqm-min|liter/(m^2 min)|m^3/(m^2 s)
liter/sqm-s|liter/(m^2 s)|m^3/(m^2 s)
Cubic m/sqcm-h|m^3/(cm^2 hour)|m^3/(m^2 s)
Cubic m/sqcm-min|m^3/(cm^2 min)|m^3/(m^2 s)
Cubic m/sqcm-s|m^3/(cm^2 s)|m^3/(m^2 s)
kg/sqm-h|kg/(m^2 hour)|kg/(m^2 s)
kg/sqm-min|kg/(m^2 min)|kg/(m^2 s)
kg/sqm-s|kg/(m^2 s)|kg/(m^2 s)
kg/sqm-week|kg/(m^2 week)|kg/(m^2 s)
lb/sqft-h|lb/(ft^2 hour)|kg/(m^2 s)
lb/sqft-min|lb/(ft^2 min)|kg/(m^2 s)
lb/sqft-s|lb/(ft^2 s)|kg/(m^2 s)
lb/sqft-week|lb/(ft^2 week)|kg/(m^2 s)
m/kg|m/kg|m/kg
cm/gr|cm/g|m/kg
in/lb|inch/lb|m/kg
ft/lb|ft/lb|m/kg
m/s|m/s|m/s
m/h|m/hour|m/s
cm/s|cm/s|m/s
cm/h|cm/hour|m/s
in/s|inch/s|m/s
in/h|inch/hour|m/s
ft/s|ft/s|m/s
ft/h|ft/hour|m/s
N|N|N
kN|kN|N
kgf|kgf|N
lbf|lbf|N
kgf/cm|kgf/cm|N/m
kgf/m|kgf/m|N/m
kN/m|kN/m|N/m
lbf/ft|lbf/ft|N/m
lbf/in|lbf/inch|N/m
N/cm|N/cm|N/m
N/m|N/m|N/m
g/mol|g/mol|kg/kmol
kg/kg|kg/kg|1
Bed Volume/h|1/hour|1/s
Bed Volume/s|1/s|1/s
bed volume|=1|a count of bed volumes is its own internal unit
g-force|gravity|gravity
EOF
    # Each currency stays its own unit; only the denominator is converted.
    for code in USD BFr DM FFr SFr GBP yen SEK euro kyen INR Yuan RUB BRL; do
        cat <<EOF
$code/g|1/g|1/kg
$code/kg|1/kg|1/kg
$code/lb|1/lb|1/kg
$code/gmole|1/mol|1/kmol
$code/kmole|1/kmol|1/kmol
$code/lbmole|1/$lbmol|1/kmol
$code/gal|1/usgallon|1/m^3
$code/liter|1/liter|1/m^3
$code/BTU|1/btu_IT|1/J
$code/cal|1/cal_IT|1/J
$code/J|1/J|1/J
$code/kcal|1/$kcal|1/J
$code/KJ|1/kJ|1/J
$code/kwh|1/kWh|1/J
$code/ft-lb|1/(ft lbf)|1/J
$code|1|1
$code/day|1/day|1/s
$code/h|1/hour|1/s
$code/min|1/min|1/s
$code/month|12/julianyear|1/s
$code/s|1/s|1/s
$code/week|1/week|1/s
$code/year|1/julianyear|1/s
EOF
    done
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rows >"$work/rows"

# One units run for everything: a "have" line and a "want" line per value asked.
awk -F'|' '$2 !~ /^=/ { print $2; print $3; if ($4 != "") { print $4; print $3 } }' \
    "$work/rows" >"$work/questions"
units -f '' -t -q -o '%.15g' <"$work/questions" >"$work/answers"

expected=$(($(wc -l <"$work/questions") / 2))
if [ "$(wc -l <"$work/answers")" -ne "$expected" ] ||
    grep -Evq '^-?[0-9.]+(e[-+]?[0-9]+)?$' "$work/answers"; then
    echo "units could not answer every question:" >&2
    paste - - <"$work/questions" | paste - "$work/answers" | grep -Ev '	-?[0-9.]+(e[-+]?[0-9]+)?$' >&2
    exit 1
fi

{
    printf 'row\tname\tfactor\toffset\tsource\n'
    awk -F'|' -v answers="$work/answers" '
        function next_answer(  a) { if ((getline a < answers) <= 0) exit 1; return a }
        {
            row = NR - 1
            if ($2 ~ /^=/) {
                printf "%d\t%s\t%s\t0\tgiven: %s\n", row, $1, substr($2, 2), $3
                next
            }
            factor = next_answer()
            offset = $4 == "" ? 0 : next_answer()
            source = "units: " $2 " -> " $3
            if ($4 != "") source = source "; offset " $4 " -> " $3
            printf "%d\t%s\t%s\t%s\t%s\n", row, $1, factor, offset, source
        }' "$work/rows"
} >reference.tsv

echo "reference.tsv: $(($(wc -l <reference.tsv) - 1)) rows"
