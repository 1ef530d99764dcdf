// Particle effects driven from script: emitters made by the effect and by script, their order
// and look-ups, playing, stopping with "onStopEffect", moveEffectTo's answer, life modes, and an
// effect file and an emitter file written and read back.
exec("lib/checks.cs");
exec("lib/consoleCapture.cs");

new h2dSceneGraph(ParticleScene);
%effect = new h2dParticleEffect(Fire);
ParticleScene.addToScene(%effect);
checkPrints("check(!Fire.playEffect(), \"an effect without emitters does not play\");",
            "h2dParticleEffect::playEffect() - Cannot Play; no emitters!", "the refused play's warning");

%first = %effect.addEmitter();
check(%first > 0, "addEmitter without an emitter makes one");
checkEqual(%first.getEmitterName(), "Emitter_1", "made emitters are numbered");
checkEqual(%first.getParentEffect(), %effect.getId(), "the made emitter's parent is the effect");
%own = new h2dParticleEmitter();
checkEqual(%effect.addEmitter(%own), %own.getId(), "an emitter made by script is taken");
checkEqual(%own.getParentEffect(), %effect.getId(), "and set up with the effect as parent");
%own.setEmitterName("Smoke");
checkEqual(%effect.getEmitterCount(), 2, "two emitters");
checkEqual(%effect.findEmitterObject("smoke"), %own.getId(), "emitters are found by name");
%effect.moveEmitter(1, 0);
checkEqual(%effect.getEmitterObject(0), %own.getId(), "moveEmitter puts the second first");

function Fire::onStopEffect(%this)
{
   $stopped++;
}
check(%effect.playEffect(), "the effect plays");
%reached = %effect.moveEffectTo(2, 0.1);
checkEqual(getWord(%reached, 0), "true", "moveEffectTo answers true first");
check(getWord(%reached, 1) > 30, "and the peak count of both emitters");
check(%effect.getIsEffectPlaying(), "the effect plays on from the reached time");

check(%own.saveEmitter("smoke.emi"), "saveEmitter writes the emitter file");
checkEqual($stopped, 1, "saving the emitter stopped the effect");
check(%first.loadEmitter("smoke.emi"), "loadEmitter reads it into another emitter");
checkEqual(%first.getEmitterName(), "Smoke", "with the emitter's name");

%effect.setEffectLifeMode("CYCLE", 3);
checkEqual(%effect.getEffectLifeMode(), "CYCLE 3.000000", "the life mode and time");
%effect.moveEffectTo(1, 0.1);
check(%effect.saveEffect("fire.eff"), "saveEffect writes the effect file");
%copy = new h2dParticleEffect();
ParticleScene.addToScene(%copy);
check(%copy.loadEffect("fire.eff"), "loadEffect reads it back");
checkEqual(%copy.getEmitterCount(), 2, "with both emitters");
checkEqual(%copy.getEffectLifeMode(), "CYCLE 3.000000", "and the life mode");

// A copy file holds the effect's stream as it stands, live particles and play state included.
%effect.moveEffectTo(1, 0.1);
check(%effect.saveCopy("live.copy"), "a playing effect saves a copy file");
%live = new h2dParticleEffect();
ParticleScene.addToScene(%live);
check(%live.loadCopy("live.copy"), "the copy file loads into another effect");
check(%live.getIsEffectPlaying(), "which plays on as the copy recorded");
checkEqual(%live.getEmitterCount(), 2, "with both emitters");

%effect.playEffect();
%effect.stopEffect(false);
check(!%effect.getIsEffectPlaying(), "stopEffect(false) stops at once");
checkEqual($stopped, 3, "and calls onStopEffect");
%lone = new h2dParticleEffect();
%lone.stopEffect(true, true);
check(!isObject(%lone), "stopping and killing a stopped effect deletes it");
finishChecks();
